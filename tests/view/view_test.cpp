// The view on the scripted PC: an image in the ImageBuffer, keys in, and the
// window that each frame of the monitor shows.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/display.h"
#include "display/render_state.h"
#include "frontend/scripted/scripted_pc.h"
#include "platform/keystrokes.h"
#include "platform/memory.h"

namespace {

constexpr int kBufferRowBytes = 100;
constexpr int kScreenRowBytes = 90;
constexpr int kScreenRows = 348;

// A position of the window: the buffer row on screen row 0 and the buffer
// byte at the left edge.
struct Window {
  int top;
  int left;
  friend bool operator==(const Window&, const Window&) = default;
};

std::ostream& operator<<(std::ostream& out, const Window& w) {
  return out << "(" << w.top << ", " << w.left << ")";
}

class ViewTest : public ::testing::Test {
 protected:
  ViewTest() { ResetDisplay(); }

  // An image of width x height rendered by the display, then the buffer
  // written over with bytes that differ from row to row and byte to byte, so
  // that each frame tells which part of the buffer it shows.
  void Render(uint16_t width, uint16_t height, RenderFlags flags = 0) {
    ASSERT_EQ(AllocImageBuffer(), 0);
    uint8_t greys[256] = {};
    RenderBegin(flags, width, height, greys);
    const RenderState& state = GetRenderState();
    int rows = state.ZoomY * height;
    int bytes = (state.ZoomX * width + 7) / 8;
    uint8_t* buffer = Buffer();
    for (int r = 0; r < rows; ++r)
      for (int b = 0; b < bytes; ++b) buffer[r * kBufferRowBytes + b] = Mark(r, b);
    GraphicsModeOn();
  }

  // A hash of the spot that mixes every bit of it, so that no stretch of
  // the buffer repeats another (a mere multiplication would, at offsets it
  // makes a multiple of 2^32 plus a little).
  static uint8_t Mark(int row, int byte) {
    auto spot = static_cast<uint32_t>(row * kBufferRowBytes + byte + 1);
    spot ^= spot >> 16;
    spot *= 0x7FEB352Du;
    spot ^= spot >> 15;
    spot *= 0x846CA68Bu;
    spot ^= spot >> 16;
    return static_cast<uint8_t>(spot | 1);
  }
  static uint8_t* Buffer() { return memory::Far(ImageBufferSegment(), 0); }

  // The window a frame shows, found by its first screen rows.
  Window ShownWindow(const pc::MonitorPicture& frame) const {
    EXPECT_EQ(frame.kind, pc::PictureKind::kGraphics);
    const uint8_t* screen = frame.graphics.bits.data();
    for (int top = 0; top + 1 < 600; ++top)
      for (int left = 0; left <= 10; ++left)
        if (std::memcmp(screen, Buffer() + top * kBufferRowBytes + left, kScreenRowBytes) == 0 &&
            std::memcmp(screen + kScreenRowBytes, Buffer() + (top + 1) * kBufferRowBytes + left,
                        kScreenRowBytes) == 0)
          return {top, left};
    return {-1, -1};
  }

  std::vector<Window> ShownWindows(frontend::ScriptedFrontend& frontend) const {
    std::vector<Window> windows;
    for (const pc::MonitorPicture& frame : frontend.frames())
      if (frame.kind == pc::PictureKind::kGraphics) windows.push_back(ShownWindow(frame));
    return windows;
  }

  // The rows of page 0 as the card interleaves them, compared with the
  // buffer at the window; the rows after `drawnRows` must be dark.
  void ExpectPageShows(Window window, int drawnRows) const {
    const uint8_t* page = memory::Far(0xB000, 0);
    for (int s = 0; s < kScreenRows; ++s) {
      const uint8_t* row = page + (s % 4) * 0x2000 + (s / 4) * kScreenRowBytes;
      if (s < drawnRows) {
        ASSERT_EQ(std::memcmp(row, Buffer() + (window.top + s) * kBufferRowBytes + window.left,
                              kScreenRowBytes),
                  0)
            << "screen row " << s;
      } else {
        for (int b = 0; b < kScreenRowBytes; ++b) ASSERT_EQ(row[b], 0) << "screen row " << s;
      }
    }
  }

  static std::vector<Window> Run(int from, int to, int left = 0) {
    std::vector<Window> windows;
    for (int top = from;; top += from < to ? 1 : -1) {
      windows.push_back({top, left});
      if (top == to) break;
    }
    return windows;
  }

  frontend::ScriptedPc pc_;
  frontend::ScriptedFrontend& keys_ = pc_.frontend();
};

// A scroll down, then one to the right, each until it stops by itself at the
// image's edge: never a row or a byte beyond it.
TEST_F(ViewTest, TheWindowStopsAtTheImageEdges) {
  struct Case {
    uint16_t width, height;
    RenderFlags flags;
    int maxLeftByte, maxTopRow, drawnRows;
  } cases[] = {
      {320, 200, 0, 0, 52, 348},        // doubled to 640x400
      {800, 600, 0, 10, 252, 348},      //
      {100, 100, 0, 0, 0, 200},         // doubled to 200x200: rows 200 to 347 stay dark
      {730, 100, kNoZoomX, 1, 0, 200},  // columns 0-719 or 8-727, never 728 and 729
      {399, 299, 0, 9, 250, 348},       // doubled to 798x598
      {720, 348, kNoZoomX | kNoZoomY, 0, 0, 348},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    frontend::ScriptedPc pc;
    frontend::ScriptedFrontend& keys = pc.frontend();
    Render(c.width, c.height, c.flags);
    keys.Type(keystroke::kDown);
    keys.Type(keystroke::kRight, c.maxTopRow + 10);  // the scroll down has stopped by then
    keys.Type(keystroke::kEsc, c.maxLeftByte + 10);
    ViewImage();

    Window last{c.maxTopRow, c.maxLeftByte};
    std::vector<Window> expected = Run(0, c.maxTopRow);
    for (int left = 1; left <= c.maxLeftByte; ++left) expected.push_back({c.maxTopRow, left});
    EXPECT_EQ(ShownWindows(keys), expected);
    ExpectPageShows(last, c.drawnRows);
    FreeImageBuffer();
  }
}

TEST_F(ViewTest, AnArrowStartsAScrollThatAnyKeyStops) {
  Render(800, 600);
  keys_.Type(keystroke::kDown);
  keys_.Type(keystroke::kRight, 10);  // stops the scroll and does nothing else
  keys_.Type(keystroke::kUp, 10);     // a second press starts the new scroll
  keys_.Type(keystroke::kEsc, 100);
  ViewImage();
  std::vector<Window> shown = ShownWindows(keys_);
  ASSERT_GE(shown.size(), 3u);
  std::size_t turn = 0;
  while (turn + 1 < shown.size() && shown[turn + 1].top > shown[turn].top) ++turn;
  int deepest = shown[turn].top;
  EXPECT_GT(deepest, 5);
  EXPECT_LT(deepest, 252);
  std::vector<Window> expected = Run(0, deepest);
  std::vector<Window> back = Run(deepest - 1, 0);
  expected.insert(expected.end(), back.begin(), back.end());
  EXPECT_EQ(shown, expected);
}

TEST_F(ViewTest, AKeyWithACharacterStopsTheScroll) {
  Render(320, 200);
  keys_.Type(keystroke::kDown);
  keys_.Type(keystroke::Letter('a'), 10);
  keys_.Type(keystroke::kEsc, 100);
  ViewImage();
  std::vector<Window> shown = ShownWindows(keys_);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_LT(shown.back().top, 52) << "the scroll did not run on to the edge";
  EXPECT_EQ(shown, Run(0, shown.back().top));
}

TEST_F(ViewTest, HomeAndEndJumpOnlyVertically) {
  Render(800, 600);
  keys_.Type(keystroke::kRight);
  keys_.Type(keystroke::kLeft, 4);  // stops the scroll at a byte column other than 0
  keys_.Type(keystroke::kEnd, 1);
  keys_.Type(keystroke::kHome, 1);
  keys_.Type(keystroke::kPageDown, 1);  // no action
  keys_.Type(keystroke::kEsc, 5);
  ViewImage();
  std::vector<Window> shown = ShownWindows(keys_);
  ASSERT_GE(shown.size(), 4u);
  int left = shown[shown.size() - 3].left;
  EXPECT_GT(left, 0);
  EXPECT_EQ(shown[shown.size() - 2], (Window{252, left}));
  EXPECT_EQ(shown.back(), (Window{0, left}));
  ExpectPageShows({0, left}, 348);
}

TEST_F(ViewTest, EscEndsTheViewAtOnceEvenWhileScrolling) {
  Render(800, 600);
  keys_.Type(keystroke::kDown);
  keys_.Type(keystroke::kEsc, 10);
  keys_.Type(keystroke::kDown);  // never read by the view
  ViewImage();
  EXPECT_EQ(keys_.KeysLeft(), 1u);
  std::vector<Window> shown = ShownWindows(keys_);
  EXPECT_EQ(shown, Run(0, shown.back().top));
  EXPECT_LT(shown.back().top, 20);
}

TEST_F(ViewTest, CtrlBracketDoesNotEndTheView) {
  Render(320, 200);
  keys_.Type(keystroke::kCtrlBracket);
  keys_.Type(keystroke::kEnd, 3);
  keys_.Type(keystroke::kEsc, 3);
  ViewImage();
  EXPECT_EQ(keys_.KeysLeft(), 0u);
  EXPECT_EQ(ShownWindows(keys_), (std::vector<Window>{{0, 0}, {52, 0}}));
}

TEST_F(ViewTest, AnImageWithoutRowsOrColumnsShowsADarkScreen) {
  for (auto [width, height] : {std::pair<uint16_t, uint16_t>{0, 600}, {800, 0}, {0, 0}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    frontend::ScriptedPc pc;
    ASSERT_EQ(AllocImageBuffer(), 0);
    uint8_t greys[256] = {};
    RenderBegin(0, width, height, greys);
    std::memset(Buffer(), 0xFF, kImageBufferBytes);  // nothing of it may reach the screen
    GraphicsModeOn();
    pc.frontend().Type({keystroke::kDown, keystroke::kEnd, keystroke::kRight});
    pc.frontend().Type(keystroke::kEsc, 20);
    ViewImage();
    ExpectPageShows({0, 0}, 0);
    ASSERT_FALSE(pc.frontend().frames().empty());
    const pc::MonitorPicture& last = pc.frontend().frames().back();
    EXPECT_EQ(last.kind, pc::PictureKind::kGraphics);
    for (uint8_t byte : last.graphics.bits) ASSERT_EQ(byte, 0);
    FreeImageBuffer();
  }
}

}  // namespace
