// A LOTTERY checker written the way a contestant would write one: scanf for
// the numbers, std::sort of a copy of the tickets (the keys alone), a
// std::vector<bool> for the named clients. Only a baseline for the
// benchmark; not shipped, and it makes none of the checker's promises about
// bad input.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// Cuts the line at the first CR or LF, so both line endings work; end of input gives an empty
// string.
static void read_line(char* buf, int size) {
  if (!std::fgets(buf, size, stdin)) buf[0] = 0;
  buf[std::strcspn(buf, "\r\n")] = 0;
}

// The verdict is only in the printed text: the exit status is 0 for a rejected answer too.
static int reject(const char* message) {
  std::printf("%s\r\n0.0\r\n", message);
  return 0;
}

int main() {
  static char dirt[4096], dirc[4096], cwd[4096];
  read_line(dirt, sizeof dirt);
  read_line(dirc, sizeof dirc);
  if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
  if (chdir(dirt) != 0) {
  }
  FILE* fi = std::fopen("LOTTERY.INP", "r");
  if (chdir(cwd) != 0 || chdir(dirc) != 0) {
  }
  FILE* fo = std::fopen("LOTTERY.OUT", "r");
  if (!fi || !fo) return reject("File not open");

  int n = 0, alpha = 0, beta = 0;
  if (std::fscanf(fi, "%d %d %d", &n, &alpha, &beta) != 3 || n < 0) return reject("Invalid input");
  std::vector<int> a(n + 1);
  for (int i = 1; i <= n; i++)
    if (std::fscanf(fi, "%d", &a[i]) != 1) a[i] = 0;
  std::vector<int> keys(a.begin() + 1, a.end());
  std::sort(keys.begin(), keys.end());
  int m = n + 1, lucky = 0;
  for (int i = 0, j = 0; i < n; i++)
    if (i == n - 1 || keys[i + 1] != keys[i]) {
      if (i + 1 - j < m) {
        m = i + 1 - j;
        lucky = keys[i];
      }
      j = i + 1;
    }
  long long profit = 1LL * alpha * n - 1LL * beta * m;

  long long hsprofit = 0;
  int hsm = 0;
  if (std::fscanf(fo, "%lld %d", &hsprofit, &hsm) != 2) return reject("Invalid input");
  std::printf("Checking the first line: \r\n  . Answer: %lld %d\r\n  . Output: %lld %d\r\n", profit, m, hsprofit,
              hsm);
  if (profit != hsprofit || m != hsm) return reject("Sai ket qua");
  std::printf("Checking lucky clients...\r\n");
  std::vector<bool> named(n + 1);
  for (int i = 0; i < m; i++) {
    int j = 0;
    if (std::fscanf(fo, "%d", &j) != 1) j = 0;
    if (j < 1 || j > n) {
      std::printf("Invalid client number :%d\r\n0.0\r\n", j);
      return 0;
    }
    if (named[j]) {
      std::printf("Duplicated client number: %d\r\n0.0\r\n", j);
      return 0;
    }
    if (a[j] != lucky) {
      std::printf("Client %d does not have lucky number\r\n0.0\r\n", j);
      return 0;
    }
    named[j] = true;
  }
  std::printf("Correct\r\n1.0\r\n");
  return 0;
}
