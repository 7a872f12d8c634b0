// The plain peer of `ticketjudge --answer`: reads a LOTTERY case with one
// fread, sorts a copy of the tickets (keys only, std::sort), takes the
// smallest ticket of those held by the fewest clients and writes the answer
// as --answer does ("PROFIT M", then the clients holding it in ascending
// order, LF line ends) through one fwrite. answer_peer CASE ANSWER.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// The next number of text[*at..) (an optional '-', then digits), *at past it.
long long next_number(const std::vector<char>& text, std::size_t* at) {
  std::size_t i = *at;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n')) i++;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) i++;
  long long v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = v * 10 + (text[i++] - '0');
  *at = i;
  return negative ? -v : v;
}

// Appends the decimal text of v.
void put(std::vector<char>* out, long long v) {
  char d[24];
  int at = 24;
  unsigned long long m = v < 0 ? 0 - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  do d[--at] = static_cast<char>('0' + m % 10); while ((m /= 10) != 0);
  if (v < 0) d[--at] = '-';
  out->insert(out->end(), d + at, d + 24);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) return 2;
  std::vector<char> text;
  char block[65536];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;)
    text.insert(text.end(), block, block + got);
  std::fclose(in);
  std::size_t at = 0;
  const long long n = next_number(text, &at), alpha = next_number(text, &at), beta = next_number(text, &at);
  if (n <= 0) return 2;
  std::vector<std::int32_t> ticket(static_cast<std::size_t>(n));
  for (std::int32_t& t : ticket) t = static_cast<std::int32_t>(next_number(text, &at));
  std::vector<std::int32_t> sorted = ticket;
  std::sort(sorted.begin(), sorted.end());
  std::int32_t lucky = sorted[0];
  std::size_t fewest = sorted.size() + 1;
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t j = i;
    while (j < sorted.size() && sorted[j] == sorted[i]) j++;
    if (j - i < fewest) {
      fewest = j - i;
      lucky = sorted[i];
    }
    i = j;
  }
  std::vector<char> out;
  out.reserve(static_cast<std::size_t>(n) * 7 + 32);
  put(&out, alpha * n - beta * static_cast<long long>(fewest));
  out.push_back(' ');
  put(&out, static_cast<long long>(fewest));
  out.push_back('\n');
  bool first = true;
  for (std::size_t j = 0; j < ticket.size(); j++) {
    if (ticket[j] != lucky) continue;
    if (!first) out.push_back(' ');
    put(&out, static_cast<long long>(j + 1));
    first = false;
  }
  out.push_back('\n');
  FILE* answer = std::fopen(argv[2], "wb");
  if (answer == nullptr) return 2;
  std::fwrite(out.data(), 1, out.size(), answer);
  return std::fclose(answer) == 0 ? 0 : 1;
}
