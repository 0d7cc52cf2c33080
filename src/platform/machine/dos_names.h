#pragma once

// DOS 8.3 names for host names, and the blank-padded form DOS matches
// wildcards against.
//
// A host name that already is a DOS name once upper-cased ("a.gif" is
// A.GIF) keeps it. Any other name (a long base or extension, several dots, a
// leading dot, a character DOS does not allow, a second name that differs
// only in case) gets an alias: the name without leading dots, blanks and
// inner dots, upper-cased, every other character DOS does not allow (and
// every non-ASCII character or stray byte) turned into '_', the base cut so
// that a numeric tail fits: "long name.gif" is LONGNA~1.GIF, ".git" GIT~1.
// Within one directory the host names are taken in bytewise order: names
// that fit claim their own first, then the others take the lowest free tail.
// What names a directory handed out before is the caller's to give
// (handed_out_names.h keeps it), so that a name keeps naming its host entry
// whatever entries appear beside it.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// Whether `hostName` is a DOS 8.3 name once upper-cased.
bool FitsDosName(std::string_view hostName);

// The DOS names of one directory's entries: `hostNames` sorted bytewise,
// without "." and "..". One name for each, in the same order, all unique.
std::vector<std::string> DosNamesFor(const std::vector<std::string>& hostNames);

// The same in a directory where names were handed out before: `names[i]`
// is the name hostNames[i] was given then, empty for none, and `taken` every
// name given then, whether its entry is still there or gone. A name given
// stays; the empty ones are filled with names not taken.
std::vector<std::string> DosNamesFor(const std::vector<std::string>& hostNames,
                                     std::vector<std::string> names,
                                     const std::vector<std::string>& taken);

// A name or a pattern as DOS compares them: 8 characters of base and 3 of
// extension, upper-cased and padded with blanks; a '*' fills the rest of its
// part with '?'. "*.*" is all '?', "*" matches only names without an
// extension. "." and ".." are bases of their own.
using PaddedName = std::array<char, 11>;
PaddedName PadName(std::string_view nameOrPattern);

// DOS wildcard matching: '?' matches any character, the padding included.
bool MatchesPattern(const PaddedName& pattern, const PaddedName& name);

// Whether a pattern holds a wildcard.
bool HasWildcard(std::string_view pattern);

// ASCII upper case: DOS folds nothing else.
char UpperCase(char c);

}  // namespace pc
