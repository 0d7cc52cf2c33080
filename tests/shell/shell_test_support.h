#pragma once

// What the shell's tests share: a fresh PC with the toolkit started and the
// shell's state as start-up leaves it, and readable views of the screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "frontend/scripted/scripted_pc.h"
#include "platform/monitor.h"

// UTF-8 text as the code page 437 bytes the screen holds.
std::string Cp437(std::string_view text);

// The characters of a row from one column to another, both included.
std::string Cells(const pc::TextPicture& picture, int row, int from, int to);

// The cell at a column and row, both counted from 1.
const pc::TextCell& CellAt(const pc::TextPicture& picture, int column, int row);

// A GIF stream of images of two grey levels, every other pixel white.
std::string Gif(uint16_t width = 2, uint16_t height = 2, int images = 1, uint8_t aspect = 0);

// A directory of the host's, gone with everything in it at the end.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

// The setup with the directory as drive C:, the current drive at its root.
pc::MachineSetup OnDrive(const TemporaryDirectory& directory, pc::MachineSetup setup = {});

// A base made before the PC, whose drive C: the directory is.
struct WithDirectory {
  TemporaryDirectory directory_;
};

class ShellTest : public ::testing::Test {
 protected:
  explicit ShellTest(pc::MachineSetup setup = {});

  // On the screen now, or in a picture shown.
  std::string Cells(int row, int from, int to) const;
  static std::string Cells(const pc::TextPicture& picture, int row, int from, int to) {
    return ::Cells(picture, row, from, to);
  }
  // What the monitor shows now.
  pc::TextPicture Shown();
  // The last frame shown before now, e.g. while a key was awaited.
  const pc::TextPicture& LastFrame();

  frontend::ScriptedPc pc_;
};
