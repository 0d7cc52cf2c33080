/*
 * Tests how host file names are turned into DOS names of eight and three characters, and how DOS
 * wildcards match them. Tables give the expected names for single listings and for listings where
 * some names were handed out earlier; a large generated listing checks that the names stay unique
 * and repeatable. Names from the plain listings are also held against a separate check of their
 * form. Patterns and names are both padded before they are matched.
 */
#include "platform/machine/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace pc {
namespace {

// True for a base of 1 to 8 characters and an extension of at most 3, all allowed by DOS and in
// upper case.
bool IsDosName(const std::string& name) {
  std::size_t dot = name.find('.');
  // Without a dot find gives npos, the largest value, so the minimum is the whole name: README has
  // a base of 6 and no extension.
  std::size_t base = std::min(dot, name.size());
  std::size_t extension = dot == std::string::npos ? 0 : name.size() - dot - 1;
  if (base == 0 || base > 8 || extension > 3) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i == dot) continue;
    // Each character is tried as a name of its own. One that upper-casing would change is a lower
    // case letter and fails.
    if (!FitsDosName(std::string(1, name[i])) || name[i] != UpperCase(name[i])) return false;
  }
  return true;
}

struct NamesCase {
  const char* what;
  std::vector<std::string> host;  // sorted bytewise, as a listing gives them
  // Entry i is the name expected for host[i].
  std::vector<std::string> dos;
};

// Lets a failing case print its description instead of its raw bytes.
void PrintTo(const NamesCase& c, std::ostream* out) { *out << c.what; }

class DosNamesTest : public testing::TestWithParam<NamesCase> {};

TEST_P(DosNamesTest, GivesEachHostNameItsDosName) {
  const NamesCase& c = GetParam();
  // Guards the table itself, as order decides who gets the lower number: of two names with the
  // same stem the earlier one becomes ~1.
  ASSERT_TRUE(std::is_sorted(c.host.begin(), c.host.end()));
  EXPECT_EQ(DosNamesFor(c.host), c.dos);
  for (const std::string& name : DosNamesFor(c.host)) EXPECT_TRUE(IsDosName(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DosNamesTest,
    testing::Values(
        NamesCase{"fits", {"A.GIF", "README", "X_1-$~.ABC"}, {"A.GIF", "README", "X_1-$~.ABC"}},
        NamesCase{"lower case fits", {"Makefile", "a.gif"}, {"MAKEFILE", "A.GIF"}},
        NamesCase{"long base with a blank", {"long name.gif"}, {"LONGNA~1.GIF"}},
        NamesCase{"same stem",
                  {"long name one.gif", "long name two.gif"},
                  {"LONGNA~1.GIF", "LONGNA~2.GIF"}},
        NamesCase{"case-only collision: the exact one keeps it",
                  {"B.GIF", "b.gif"},
                  {"B.GIF", "B~1.GIF"}},
        NamesCase{"a fitting name claims its own before any alias",
                  {"LONGNA~1.GIF", "long name.gif"},
                  {"LONGNA~1.GIF", "LONGNA~2.GIF"}},
        NamesCase{"leading dot", {".git", ".profile"}, {"GIT~1", "PROFIL~1"}},
        NamesCase{
            "several dots: the last one starts the extension", {"archive.tar.gz"}, {"ARCHIV~1.GZ"}},
        NamesCase{"long extension", {"photo.jpeg"}, {"PHOTO~1.JPE"}},
        NamesCase{"trailing dot", {"name."}, {"NAME~1"}}, NamesCase{"only dots", {"..."}, {"_~1"}},
        NamesCase{"characters DOS refuses", {"a+b;c=d[1].gif"}, {"A_B_C_~1.GIF"}},
        NamesCase{"an escape sequence", {"\x1b]2;owned\x07.gif"}, {"__2_OW~1.GIF"}},
        NamesCase{"one UTF-8 character is one _", {"caf\xc3\xa9.gif"}, {"CAF_~1.GIF"}},
        NamesCase{"invalid UTF-8: every stray byte is one _", {"\xc3(\xff.gif"}, {"_(_~1.GIF"}},
        NamesCase{
            "tails grow into the base",
            {"long name 01.gif", "long name 02.gif", "long name 03.gif", "long name 04.gif",
             "long name 05.gif", "long name 06.gif", "long name 07.gif", "long name 08.gif",
             "long name 09.gif", "long name 10.gif"},
            {"LONGNA~1.GIF", "LONGNA~2.GIF", "LONGNA~3.GIF", "LONGNA~4.GIF", "LONGNA~5.GIF",
             "LONGNA~6.GIF", "LONGNA~7.GIF", "LONGNA~8.GIF", "LONGNA~9.GIF", "LONGN~10.GIF"}}),
    [](const testing::TestParamInfo<NamesCase>& test) {
      // Test names may hold only letters, digits and underscores, so the descriptions with their
      // blanks and colons cannot serve.
      return "Case" + std::to_string(test.index);
    });

// All 5000 names shorten to the same stem, so the number after the ~ must grow to four digits at
// the cost of the base.
TEST(DosNames, ManySimilarNamesAreUniqueAndStable) {
  std::vector<std::string> host;
  for (int i = 0; i < 5000; ++i) host.push_back("holiday picture " + std::to_string(i) + ".gif");
  // This name fits as it stands and keeps itself, so none of the generated aliases may be ~7.
  host.push_back("HOLIDA~7.GIF");
  // Needed because counting order is not byte order: "picture 10" sorts before "picture 2".
  std::sort(host.begin(), host.end());
  std::vector<std::string> dos = DosNamesFor(host);
  // A set drops duplicates, so the sizes agree only if every name is different.
  EXPECT_EQ(std::set<std::string>(dos.begin(), dos.end()).size(), host.size());
  for (const std::string& name : dos) ASSERT_TRUE(IsDosName(name)) << name;
  EXPECT_EQ(DosNamesFor(host), dos);
}

// Names handed out before keep their hosts, and a name whose host is gone
// stays taken.
TEST(DosNames, NamesGivenBeforeHoldAgainstNewcomers) {
  struct Case {
    const char* what;
    std::vector<std::string> host;
    std::vector<std::string> given;  // for each host name, "" for none
    // Also holds names that no listed host has any more. In the second case ~2 is taken but given
    // to nobody, so the newcomer gets ~3.
    std::vector<std::string> taken;
    std::vector<std::string> dos;
  };
  const Case cases[] = {
      {"a newcomer earlier in the order takes the next tail",
       {"b-long-aaa.gif", "b-long-name.gif", "b-long-other.gif"},
       {"", "B-LONG~1.GIF", "B-LONG~2.GIF"},
       {"B-LONG~1.GIF", "B-LONG~2.GIF"},
       {"B-LONG~3.GIF", "B-LONG~1.GIF", "B-LONG~2.GIF"}},
      {"a gone host keeps its alias from the others",
       {"b-long-aaa.gif", "b-long-name.gif"},
       {"", "B-LONG~1.GIF"},
       {"B-LONG~1.GIF", "B-LONG~2.GIF"},
       {"B-LONG~3.GIF", "B-LONG~1.GIF"}},
      {"a name that fits gives way to one handed out",
       {"A.GIF", "a.gif"},
       {"", "A.GIF"},
       {"A.GIF"},
       {"A~1.GIF", "A.GIF"}},
  };
  // In the last case A.GIF would fit unchanged, but a.gif already holds that name, so the newcomer
  // has to become A~1.GIF.
  for (const Case& c : cases) EXPECT_EQ(DosNamesFor(c.host, c.given, c.taken), c.dos) << c.what;
}

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.pattern << " / " << c.name; }

class PatternTest : public testing::TestWithParam<MatchCase> {};

TEST_P(PatternTest, MatchesAsDos) {
  const MatchCase& c = GetParam();
  // Both sides go through PadName, which lets base and extension be compared place by place: *.G?F
  // fails on A.GF because its F stands in the third place.
  EXPECT_EQ(MatchesPattern(PadName(c.pattern), PadName(c.name)), c.matches)
      << c.pattern << " against " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PatternTest,
    testing::Values(MatchCase{"*.*", "A.GIF", true}, MatchCase{"*.*", "README", true},
                    MatchCase{"*", "README", true}, MatchCase{"*", "A.GIF", false},
                    MatchCase{"*.GIF", "PICTURE.GIF", true}, MatchCase{"*.gif", "A.GIF", true},
                    MatchCase{"*.GIF", "A.JPG", false}, MatchCase{"A?.GIF", "A.GIF", true},
                    MatchCase{"A?.GIF", "AB.GIF", true}, MatchCase{"A?.GIF", "ABC.GIF", false},
                    MatchCase{"*.G?", "A.G", true}, MatchCase{"*.G?F", "A.GF", false},
                    MatchCase{"A*Z.GIF", "ABC.GIF", true},
                    MatchCase{"????????.???", "LONGNA~1.GIF", true},
                    MatchCase{"A.GIF", "A.GIF", true}, MatchCase{"A.GIF", "AA.GIF", false},
                    MatchCase{"*.*", ".", true}, MatchCase{"*.*", "..", true},
                    MatchCase{"*.GIF", "..", false}, MatchCase{"", "A", false}),
    [](const testing::TestParamInfo<MatchCase>& test) {
      return "Case" + std::to_string(test.index);
    });

}  // namespace
}  // namespace pc
