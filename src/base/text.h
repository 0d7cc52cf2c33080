#pragma once

// Text<N>: a length-prefixed string of at most N characters in fixed storage.
// Storing or appending more than fits cuts the text at N, so "a longer text
// stored into a shorter one is cut" holds by construction. No allocation.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>

template <std::size_t Capacity>
class Text {
  static_assert(Capacity >= 1 && Capacity <= 255, "a text holds at most 255 characters");

 public:
  static constexpr std::size_t kCapacity = Capacity;

  constexpr Text() = default;
  // Implicit, as a string assignment is; a longer text is cut to the capacity.
  constexpr Text(std::string_view text) { Assign(text); }
  constexpr Text(const char* text) : Text(std::string_view(text)) {}
  template <std::size_t Other>
  constexpr Text(const Text<Other>& text) {
    Assign(text.View());
  }

  constexpr void Assign(std::string_view text) {
    length_ = 0;
    Append(text);
  }

  constexpr std::size_t Length() const { return length_; }
  constexpr bool Empty() const { return length_ == 0; }
  constexpr bool Full() const { return length_ == Capacity; }

  constexpr char operator[](std::size_t index) const { return chars_[index]; }
  constexpr char& operator[](std::size_t index) { return chars_[index]; }
  constexpr char Last() const { return chars_[length_ - 1]; }
  constexpr const char* Data() const { return chars_.data(); }

  constexpr std::string_view View() const { return {chars_.data(), length_}; }
  constexpr operator std::string_view() const { return View(); }  // NOLINT

  constexpr void Append(char c) {
    if (length_ < Capacity) chars_[length_++] = c;
  }
  constexpr void Append(std::string_view text) {
    for (char c : text) {
      if (length_ == Capacity) break;
      chars_[length_++] = c;
    }
  }
  constexpr Text& operator+=(char c) {
    Append(c);
    return *this;
  }
  constexpr Text& operator+=(std::string_view text) {
    Append(text);
    return *this;
  }

  // Keeps at most `length` characters.
  constexpr void Cut(std::size_t length) {
    if (length < length_) length_ = static_cast<uint8_t>(length);
  }
  constexpr void RemoveLast() {
    if (length_ > 0) --length_;
  }

  // Byte by byte as unsigned character codes; on an equal common part the
  // shorter text is the smaller.
  template <std::size_t Other>
  friend constexpr std::strong_ordering operator<=>(const Text& a, const Text<Other>& b) {
    return Compare(a.View(), b.View());
  }
  friend constexpr std::strong_ordering operator<=>(const Text& a, std::string_view b) {
    return Compare(a.View(), b);
  }
  template <std::size_t Other>
  friend constexpr bool operator==(const Text& a, const Text<Other>& b) {
    return a.View() == b.View();
  }
  friend constexpr bool operator==(const Text& a, std::string_view b) { return a.View() == b; }

  static constexpr std::strong_ordering Compare(std::string_view a, std::string_view b) {
    std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
      auto x = static_cast<unsigned char>(a[i]);
      auto y = static_cast<unsigned char>(b[i]);
      if (x != y) return x <=> y;
    }
    return a.size() <=> b.size();
  }

 private:
  uint8_t length_ = 0;
  std::array<char, Capacity> chars_{};
};
