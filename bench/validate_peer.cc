// The plain peer of the validators: a strict scanner over fread blocks that
// accepts the same canonical cases (one line-end style) and says only valid or
// not. validate_peer lottery|game FILE [MAX_GAMES]; exit status 0 valid, 1 invalid.
#include <cstdio>
#include <cstdlib>
#include <cstring>

static unsigned char buf[1 << 16];
static size_t pos, len;
static FILE* in;
static int peek() {
  if (pos == len) len = fread(buf, 1, sizeof buf, in), pos = 0;
  return pos < len ? buf[pos] : -1;
}
static bool num(long long lo, long long hi, long long* v) {
  bool neg = peek() == '-';
  if (neg) pos++;
  long long x = 0;
  int n = 0, first = peek();
  for (int b; (b = peek()) >= '0' && b <= '9'; pos++, n++) x = x * 10 + (b - '0');
  if (n == 0 || n > 10 || (first == '0' && (n > 1 || neg))) return false;
  *v = neg ? -x : x;
  return *v >= lo && *v <= hi;
}
static bool is(int c) { return peek() == c ? (pos++, true) : false; }
static int style;  // the first line end's: 1 LF, 2 CR LF
static bool eol() {
  const int s = is('\r') ? 2 : 1;
  if (!is('\n')) return false;
  if (style == 0) style = s;
  return s == style;
}

int main(int argc, char** argv) {
  if (argc < 3 || !(in = fopen(argv[2], "rb"))) return 2;
  long long n, v, a, b, c, d;
  if (std::strcmp(argv[1], "lottery") == 0) {
    if (!num(1, 100000, &n) || !is(' ') || !num(-2147483648LL, 2147483647, &v) || !is(' ') ||
        !num(-2147483648LL, 2147483647, &v) || !eol())
      return 1;
    for (long long i = 1; i <= n; i++)
      if (!num(0, 2147483647, &v) || !(i == n ? eol() : is(' ') || eol())) return 1;
  } else {
    if (!num(0, argc > 3 ? std::atoll(argv[3]) : 1000000, &n) || !eol()) return 1;
    for (long long i = 1; i <= n; i++)
      if (!num(0, 9, &a) || !is(' ') || !num(0, 9, &b) || !is(' ') || !num(0, 9, &c) || !is(' ') ||
          !num(0, 9, &d) || (is(' '), !eol()) || a * 1000 + b * 100 + c * 10 + d > 9000)
        return 1;
  }
  return peek() < 0 ? 0 : 1;
}
