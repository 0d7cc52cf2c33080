#pragma once

// A directory tree made for one test and removed after it, and a scripted PC
// whose drive C: stands on it, with the selector laid out as the shell lays
// it out: path line on row 10 from column 5, 70 wide; cells of 14 characters
// at columns 4, 19, 34, 49, 64 on rows 12 to 24.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/scripted/scripted_pc.h"
#include "platform/keystrokes.h"
#include "platform/memory.h"
#include "selector/file_list.h"
#include "selector/selector.h"
#include "selector/selector_state.h"

namespace selector_test {

class TempTree {
 public:
  TempTree() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vedigra-selector-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  ~TempTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string Path(std::string_view relative) const { return root_ + "/" + std::string(relative); }

  void File(std::string_view relative, mode_t mode = 0644) const {
    std::ofstream(Path(relative), std::ios::binary) << "GIF89a";
    chmod(Path(relative).c_str(), mode);
  }
  void Files(std::string_view directory, std::initializer_list<std::string_view> names) const {
    for (std::string_view name : names) File(std::string(directory) + "/" + std::string(name));
  }
  void Directory(std::string_view relative) const {
    std::filesystem::create_directories(Path(relative));
  }

 private:
  std::string root_;
};

// The list as the selector holds it, entries 1 to selector::Selector().EntryCount.
inline std::vector<std::string> ListEntries() {
  std::vector<std::string> entries;
  for (uint16_t i = 1; i <= selector::Selector().EntryCount; ++i)
    entries.emplace_back(selector::Selector().FileList[i].View());
  return entries;
}

// The 14-character forms of a file and of a directory.
inline std::string FileEntry(std::string_view name) {
  std::string entry = " " + std::string(name);
  return entry + std::string(14 - entry.size(), ' ');
}
inline std::string DirectoryEntry(std::string_view name) {
  return FileEntry(std::string(name) + "\\");
}
inline const std::string kParent = " ..\\          ";

inline constexpr int kPathRow = 10;
inline constexpr int kPathColumn = 5;
inline constexpr int kPathWidth = 70;

// A key the selector hands to KeyHook; the tests' KeyHook records the
// highlighted cell when it comes.
inline constexpr uint16_t kLook = keystroke::Function(1);
// Another such key: the tests' KeyHook runs whenF2 when it comes.
inline constexpr uint16_t kF2 = keystroke::Function(2);

class SelectorTest : public testing::Test {
 protected:
  // C: on the tree; startDirectory relative to it; extra drives mounted.
  void Start(std::string_view startDirectory = "", std::vector<pc::DriveMount> drives = {},
             uint16_t equipment = 0x0031) {
    pc::MachineSetup setup;
    setup.drives = std::move(drives);
    setup.drives.insert(setup.drives.begin(), {'C', tree.root()});
    if (!startDirectory.empty()) setup.startDirectory = tree.Path(startDirectory);
    setup.equipment = equipment;
    pc_ = std::make_unique<frontend::ScriptedPc>(setup);
    ResetSelector();
    SetSelectorLayout(4, 11, 5, 13, 5, 10, 70, 7, 0);
    active_ = this;
  }

  // SelectFile with the mask "*.GIF" and the recording KeyHook, the keys typed first.
  Text<255> Select(std::initializer_list<uint16_t> keys, const Text<79>& path = "",
                   FileHook fileHook = nullptr) {
    Type(keys);
    return SelectFile(path, "*.GIF", fileHook, RecordingKeyHook);
  }

  // Every scan code KeyHook received; at each kLook the highlighted cell and
  // the path line.
  std::vector<uint8_t> hookedKeys;
  std::vector<std::string> looks;
  std::vector<std::string> lookedPaths;
  std::function<void()> whenF2;

  // Writes over a cell in video memory, as a hook might.
  void Scribble(int column, int row) {
    for (int i = 0; i < 14; ++i)
      *memory::Far(0xB000,
                   static_cast<uint16_t>((10 + row) * 160 + (3 + (column - 1) * 15 + i) * 2)) = '#';
  }

  frontend::ScriptedPc& Pc() { return *pc_; }

  void Type(std::initializer_list<uint16_t> keys) { pc_->frontend().Type(keys); }

  // The 14 characters of the cell in a window column and row.
  std::string Cell(int column, int row) const {
    return pc_->TextRow(11 + row).substr(static_cast<std::size_t>(3 + (column - 1) * 15), 14);
  }
  uint8_t CellAttribute(int column, int row) const {
    return pc_->AttributeAt(4 + (column - 1) * 15, 11 + row);
  }
  // The text of the one highlighted cell, "" when none is.
  std::string Highlighted() const {
    std::string found;
    for (int row = 1; row <= 13; ++row)
      for (int column = 1; column <= 5; ++column)
        if (CellAttribute(column, row) == 0x70) found += Cell(column, row);
    return found;
  }
  // The path line: its 70 characters, trailing blanks removed.
  std::string PathLine() const {
    std::string line = pc_->TextRow(kPathRow).substr(kPathColumn - 1, kPathWidth);
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }

  TempTree tree;

 private:
  static void RecordingKeyHook(uint8_t scanCode) {
    active_->hookedKeys.push_back(scanCode);
    if (scanCode == keystroke::ScanCode(kLook)) {
      active_->looks.push_back(active_->Highlighted());
      active_->lookedPaths.push_back(active_->PathLine());
    }
    if (scanCode == keystroke::ScanCode(kF2) && active_->whenF2) active_->whenF2();
  }

  static inline SelectorTest* active_ = nullptr;
  std::unique_ptr<frontend::ScriptedPc> pc_;
};

}  // namespace selector_test
