// The testlib-style form: INPUT OUTPUT ANSWER [REPORT [-appes]], as
// Polygon, Codeforces, ejudge, DMOJ and Yandex.Contest start a checker, with
// the bytes a checker built with testlib writes.
#include <cstdint>

#include "runtime/cli.h"
#include "runtime/platform.h"
#include "runtime/textwrite.h"
#include "runtime/utf8_encode.h"
#include "ticketjudge/forms.h"
#include "ticketjudge/verdict.h"

namespace {

bool is_testlib_option(const std::u16string& a) { return a == u"--testset" || a == u"--group"; }

// The arguments without "--testset NAME" and "--group NAME", which testlib
// takes anywhere and which say nothing to this checker.
Args without_testset(const Args& args) {
  Args files;
  for (std::size_t k = 0; k < args.size(); k++) {
    if (!is_testlib_option(args[k])) {
      files.push_back(args[k]);
      continue;
    }
    if (k + 1 == args.size()) throw UsageError{text_of(args[k]) + " needs a value"};
    k++;
  }
  return files;
}

const char XML_HEAD[] = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"";

}  // namespace

bool names_testlib_option(const Args& args) {
  for (const std::u16string& a : args)
    if (is_testlib_option(a)) return true;
  return false;
}

std::string xml_escape(const std::string& s) {
  static const char HEX[] = "0123456789ABCDEF";
  std::string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  for (std::size_t i = 0; i < s.size(); i++) {
    const unsigned char b = p[i];
    switch (b) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      default: break;
    }
    if (b < 32) {
      out += '.';
    } else if (b < 128) {
      out += static_cast<char>(b);
    } else {
      // The header's code page holds no UTF-8: a character reference names
      // the character itself. U+FFFE and U+FFFF are no XML characters.
      std::uint32_t c = 0;
      const std::size_t len = rt::utf8_sequence(p + i, s.size() - i, &c);
      if (len == 0 || c == 0xFFFE || c == 0xFFFF) {
        out += '?';
        continue;
      }
      std::string hex;
      for (; c != 0; c >>= 4) hex.insert(hex.begin(), HEX[c & 15]);
      out += "&#x" + hex + ";";
      i += len - 1;
    }
  }
  return out;
}

int run_testlib(const Args& given, Starter) {
  const Args args = without_testset(given);
  // Options may stand only where no file is named; beyond the third
  // argument the form gives them its own meaning.
  refuse_options(args, 3);
  if (args.size() < 3) throw UsageError{"expects at least three arguments"};
  if (args.size() > 5) throw UsageError{"expects at most five arguments"};
  refuse_options(args, 4);
  if (args.size() == 5 && args[4] != u"-appes" && args[4] != u"-APPES")
    throw UsageError{"expects -appes after REPORT, not " + rt::visible(text_of(args[4]))};
  // The report must never take the place of a file it judges.
  static const char* const ROLE[] = {"INPUT", "OUTPUT", "ANSWER"};
  if (args.size() >= 4)
    for (int k = 0; k < 3; k++)
      if (plat::same_file(args[3], args[k]))
        throw UsageError{"REPORT " + text_of(args[3]) + " is the same file as " + ROLE[k] + " " + text_of(args[k])};

  const Verdict v = check({&args[0], &args[2], &args[1], nullptr, true});
  const OutcomeRow& row = outcome_row(v.outcome);
  if (args.size() == 3) {
    rt::write_error_line(row.prefix + v.reason);
    return row.testlib_status;
  }
  // A plain report holds the message alone, without a line end; the XML one
  // ends with one.
  TextFile REPORT;
  std::uint16_t code = open_result(REPORT, args[3], false);
  if (code != 0) return fail_line("report " + text_of(args[3]) + ": " + cli::file_reason(args[3], code));
  if (args.size() == 5) {
    WRITESTR(REPORT, XML_HEAD + std::string(row.xml) + "\">" + xml_escape(v.reason) + "</result>");
    ENDLINE(REPORT);
  } else {
    WRITESTR(REPORT, v.reason);
  }
  code = IORESULT();
  CLOSE(REPORT);
  if (code == 0) code = IORESULT();
  IORESULT();
  if (code != 0) return fail_line("report " + text_of(args[3]) + ": " + io_text(code));
  rt::write_error_line("");
  rt::write_error_line("See file to check exit message");
  return row.testlib_status;
}
