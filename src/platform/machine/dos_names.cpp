/*
 * Turns host file names into DOS 8.3 names and matches names against wildcard patterns.
 * DosNamesFor first lets the host names that FitsDosName accepts claim their upper-cased selves,
 * then builds a numbered alias for each one still unnamed, from the stem AliasStemOf cuts. Both
 * passes share one set of used names, so that no name is given twice. PadName and MatchesPattern
 * work apart from this, on fixed fields of 11 characters.
 */
#include "platform/machine/dos_names.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/utf8.h"

namespace pc {
namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;
constexpr std::string_view kDosPunctuation = "!#$%&'()-@^_`{}~";

bool IsDosNameCharacter(char c) {
  c = UpperCase(c);
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         kDosPunctuation.find(c) != std::string_view::npos;
}

std::string UpperCased(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = UpperCase(c);
  return upper;
}

// A part of an alias: blanks and dots dropped, DOS characters upper-cased,
// anything else (one UTF-8 character, or one stray byte) a '_'.
std::string AliasPart(std::string_view part) {
  std::string alias;
  // Steps by whole UTF-8 characters, so a character of several bytes leaves one '_' and not one
  // for each byte.
  for (std::size_t at = 0; at < part.size(); at += utf8::DecodeCharacter(part.substr(at)).length) {
    char c = part[at];
    if (c != ' ' && c != '.') alias += IsDosNameCharacter(c) ? UpperCase(c) : '_';
  }
  return alias;
}

struct AliasStem {
  std::string base;
  std::string extension;
};

AliasStem AliasStemOf(std::string_view hostName) {
  hostName.remove_prefix(std::min(hostName.find_first_not_of('.'), hostName.size()));
  std::size_t dot = hostName.rfind('.');
  AliasStem stem;
  // The last dot divides the name, and AliasPart drops the earlier ones: "archive.tar.gz" gives
  // ARCHIVETAR and GZ.
  stem.base = AliasPart(hostName.substr(0, dot));
  if (dot != std::string_view::npos) {
    stem.extension = AliasPart(hostName.substr(dot + 1)).substr(0, kExtensionLength);
  }
  if (stem.base.empty()) stem.base = "_";
  return stem;
}

std::string Alias(const AliasStem& stem, unsigned tail) {
  std::string tailText = "~" + std::to_string(tail);
  // The tail takes its room from the base: LONGNAME with tail 10 keeps 5 characters and becomes
  // LONGN~10.
  std::size_t keep = kBaseLength > tailText.size() ? kBaseLength - tailText.size() : 0;
  std::string alias = stem.base.substr(0, keep) + tailText;
  if (!stem.extension.empty()) alias += "." + stem.extension;
  return alias;
}

void FillPart(std::string_view text, char* part, std::size_t length) {
  for (std::size_t i = 0; i < length && i < text.size(); ++i) {
    if (text[i] == '*') {
      for (std::size_t j = i; j < length; ++j) part[j] = '?';
      return;
    }
    part[i] = UpperCase(text[i]);
  }
}

}  // namespace

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool FitsDosName(std::string_view hostName) {
  std::size_t dot = hostName.find('.');
  std::string_view base = hostName.substr(0, dot);
  std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : hostName.substr(dot + 1);
  if (base.empty() || base.size() > kBaseLength || extension.size() > kExtensionLength) {
    return false;
  }
  if (dot != std::string_view::npos && extension.empty()) return false;  // "NAME."
  for (char c : base) {
    if (!IsDosNameCharacter(c)) return false;
  }
  for (char c : extension) {
    if (!IsDosNameCharacter(c)) return false;
  }
  return true;
}

std::vector<std::string> DosNamesFor(const std::vector<std::string>& hostNames) {
  return DosNamesFor(hostNames, std::vector<std::string>(hostNames.size()), {});
}

std::vector<std::string> DosNamesFor(const std::vector<std::string>& hostNames,
                                     std::vector<std::string> names,
                                     const std::vector<std::string>& taken) {
  // Views of `taken` and of `names`, whose strings stay where they are.
  std::unordered_set<std::string_view> used(taken.begin(), taken.end());
  auto give = [&used](std::string& name, std::string candidate) {
    if (used.contains(candidate)) return false;
    // The move comes first, so that the set's view is of the string in `names` and not of the
    // candidate, which dies with the call.
    name = std::move(candidate);
    used.insert(name);
    return true;
  };
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (names[i].empty() && FitsDosName(hostNames[i])) give(names[i], UpperCased(hostNames[i]));
  }
  // The aliases with tails of one width ("~1" to "~9", "~10" to "~99", ...)
  // keep the same characters of a stem's base, so stems alike in those
  // share them: the lowest tail such a family may still take.
  std::unordered_map<std::string, unsigned> nextTail;
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (!names[i].empty()) continue;
    AliasStem stem = AliasStemOf(hostNames[i]);
    for (unsigned width = 2, first = 1; names[i].empty() && width <= kBaseLength;
         ++width, first *= 10) {
      // LONGNAME and LONGNAMES with extension GIF share the family LONGNA.GIF at width 2, the '~'
      // counted in the width. The width ends the key because a short base such as AB is kept whole
      // at several widths, and each needs its own count.
      std::string family = stem.base.substr(0, kBaseLength - width) + '.' + stem.extension;
      unsigned& tail = nextTail.try_emplace(family + std::to_string(width), first).first->second;
      // The tail moves on whether the name was free or not; used names are never released, so a
      // number passed over needs no second try. Once ~9 has been tried, the next width starts at
      // ~10.
      while (tail < first * 10 && !give(names[i], Alias(stem, tail++))) {
      }
    }
  }
  return names;
}

PaddedName PadName(std::string_view nameOrPattern) {
  PaddedName padded;
  padded.fill(' ');
  // Splitting at the first dot would leave both of these as nothing but blanks.
  if (nameOrPattern == "." || nameOrPattern == "..") {
    FillPart(nameOrPattern, padded.data(), kBaseLength);
    return padded;
  }
  std::size_t dot = nameOrPattern.find('.');
  FillPart(nameOrPattern.substr(0, dot), padded.data(), kBaseLength);
  if (dot != std::string_view::npos) {
    std::string_view extension = nameOrPattern.substr(dot + 1);
    FillPart(extension.substr(0, extension.find('.')), padded.data() + kBaseLength,
             kExtensionLength);
  }
  return padded;
}

bool MatchesPattern(const PaddedName& pattern, const PaddedName& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

bool HasWildcard(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

}  // namespace pc
