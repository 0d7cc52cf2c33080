// The decoder against giflib on every well-formed GIF of the samples, the
// fixtures and the Debian packages that ship GIFs: the indices that reach the
// pixel sink equal giflib's raster, and the ImageBuffer that the view is
// given equals a plain per-pixel halftone of that raster.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gif/gif.h"
#include "gif/input.h"
#include "gif/lzw.h"
#include "render_frontend.h"
#include "support/gif_pc.h"
#include "support/halftone_cell.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct ReferenceImage {
  int width, height;
  bool interlaced;
  Bytes raster;                   // giflib's, rows top to bottom
  const ColorMapObject* colours;  // the table that applies; null for none
};

// The file as giflib reads it; false when giflib finds it ill-formed.
struct ReferenceFile {
  GifFileType* gif = nullptr;
  std::vector<ReferenceImage> images;
  bool Read(const fs::path& path) {
    int error = 0;
    gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) return false;
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& saved = gif->SavedImages[i];
      const GifImageDesc& desc = saved.ImageDesc;
      auto size = static_cast<std::size_t>(desc.Width) * static_cast<std::size_t>(desc.Height);
      images.push_back({desc.Width, desc.Height, desc.Interlace,
                        Bytes(saved.RasterBits, saved.RasterBits + size),
                        desc.ColorMap ? desc.ColorMap : gif->SColorMap});
    }
    return true;
  }
  ~ReferenceFile() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

Bytes StreamOrder(const ReferenceImage& image) {
  if (!image.interlaced) return image.raster;
  static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  Bytes out;
  for (int pass = 0; pass < 4; ++pass)
    for (int row = kStart[pass]; row < image.height; row += kStep[pass])
      out.insert(out.end(), image.raster.begin() + row * image.width,
                 image.raster.begin() + (row + 1) * image.width);
  return out;
}

// Grey levels as the loader makes them; false when the raster uses an index
// the table does not give (its level would be whatever an earlier load left).
bool GreyLevels(const ReferenceImage& image, int brightness, int contrast, uint8_t (&levels)[256]) {
  if (!image.colours) {
    for (int i = 0; i < 256; ++i) levels[i] = static_cast<uint8_t>(i % 17);
    return true;
  }
  for (int i = 0; i < image.colours->ColorCount; ++i) {
    const GifColorType& c = image.colours->Colors[i];
    int level = (30 * c.Red + 59 * c.Green + 11 * c.Blue) / 1501 + brightness;
    level = level >= 8 ? level + contrast : level - contrast;
    levels[i] = static_cast<uint8_t>(std::clamp(level, 0, 16));
  }
  return std::all_of(image.raster.begin(), image.raster.end(),
                     [&](uint8_t index) { return index < image.colours->ColorCount; });
}

// Pixel by pixel: each source pixel lights the output pixels of its cell,
// doubled where allowed, in whole output bytes only.
Bytes Halftone(const ReferenceImage& image, const uint8_t (&levels)[256], bool zoomX, bool zoomY) {
  Bytes buffer(60000, 0);
  int zx = zoomX && 2 * image.width < 800 ? 2 : 1;
  int zy = zoomY && 2 * image.height < 600 ? 2 : 1;
  int completeColumns = zx * image.width / 8 * 8;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      int g = levels[image.raster[static_cast<std::size_t>(y * image.width + x)]];
      for (int dy = 0; dy < zy; ++dy)
        for (int dx = 0; dx < zx; ++dx) {
          int ox = x * zx + dx, oy = y * zy + dy;
          if (ox < completeColumns && (kHalftoneCell[g][oy % 4] >> (7 - ox % 8) & 1))
            buffer[static_cast<std::size_t>(oy * 100 + ox / 8)] |=
                static_cast<uint8_t>(0x80 >> (ox % 8));
        }
    }
  return buffer;
}

// Where each image's LZW data begin (the minimum code size byte).
std::vector<std::size_t> ImageDataOffsets(const Bytes& file) {
  std::vector<std::size_t> offsets;
  auto table = [&](uint8_t packed) { return packed & 0x80 ? 3u << ((packed & 7) + 1) : 0u; };
  auto skipBlocks = [&](std::size_t at) {
    while (at < file.size() && file[at] != 0) at += file[at] + 1u;
    return at + 1;
  };
  std::size_t at = 13 + table(file[10]);
  while (at < file.size()) {
    uint8_t block = file[at++];
    if (block == 0x2C) {
      at += 9 + table(file[at + 8]);
      offsets.push_back(at);
      at = skipBlocks(at + 1);
    } else if (block == 0x21) {
      at = skipBlocks(at + 1);
    } else if (block == 0x3B) {
      break;
    }
  }
  return offsets;
}

Bytes SinkIndices;
void RecordingSink(const uint8_t* indices, uint16_t count) {
  SinkIndices.insert(SinkIndices.end(), indices, indices + count);
}

struct Tally {
  int files = 0, wellFormed = 0, images = 0, buffersCompared = 0;
};

void CompareFile(const fs::path& path, Tally& tally) {
  SCOPED_TRACE(path.string());
  ++tally.files;
  ReferenceFile reference;
  if (!reference.Read(path)) return;
  ++tally.wellFormed;
  std::ifstream in(path, std::ios::binary);
  Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // The indices at the sink, image by image, through the program's reader
  // and decoder.
  std::vector<std::size_t> offsets = ImageDataOffsets(file);
  ASSERT_EQ(offsets.size(), reference.images.size());
  testing_support::GifPc gif;
  Text<255> dosPath = gif.Put("FILE.GIF", std::string(file.begin(), file.end()));
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const ReferenceImage& image = reference.images[i];
    if (image.width > 800 || image.height > 600) break;
    ++tally.images;
    OpenInput(dosPath);
    for (std::size_t skip = 0; skip < offsets[i]; ++skip) ReadByte();
    SinkIndices.clear();
    SetPixelSink(RecordingSink);
    DecodeImage();
    EXPECT_EQ(GetLoadStatus(), 0) << "image " << i;
    CloseInput();
    Bytes expected = StreamOrder(image);
    ASSERT_GE(SinkIndices.size(), expected.size()) << "image " << i;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), SinkIndices.begin())) << "image " << i;
  }

  // The whole load as the viewer runs it, with two settings.
  struct Setting {
    int16_t brightness, contrast;
    bool zoomX, zoomY;
  };
  for (Setting s : {Setting{0, 0, true, true}, Setting{2, -3, false, true}}) {
    render::RenderOutcome outcome =
        render::RenderFile(path.string(), {s.brightness, s.contrast, s.zoomX, s.zoomY});
    ASSERT_TRUE(outcome.complaint.empty()) << outcome.complaint;
    LoadResult expected = kLoadOk;
    std::size_t shown = 0;
    if (reference.gif->AspectByte != 0) {
      expected = kLoadDamaged;
    } else {
      for (const ReferenceImage& image : reference.images) {
        if (image.width > 800 || image.height > 600) {
          expected = kLoadTooLarge;
          break;
        }
        ++shown;
      }
    }
    EXPECT_EQ(outcome.loadResult, expected);
    ASSERT_EQ(outcome.captures.size(), shown);
    for (std::size_t i = 0; i < shown; ++i) {
      uint8_t levels[256];
      if (!GreyLevels(reference.images[i], s.brightness, s.contrast, levels)) continue;
      ++tally.buffersCompared;
      EXPECT_TRUE(Halftone(reference.images[i], levels, s.zoomX, s.zoomY) ==
                  outcome.captures[i].imageBuffer)
          << "image " << i << " brightness " << s.brightness;
    }
  }
}

Tally CompareTree(const fs::path& root) {
  Tally tally;
  if (!fs::exists(root)) return tally;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) {
      std::string extension = entry.path().extension().string();
      std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
      if (extension == ".gif") files.push_back(entry.path());
    }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) CompareFile(file, tally);
  std::printf("%s: %d files, %d well-formed, %d images decoded, %d buffers compared\n",
              root.c_str(), tally.files, tally.wellFormed, tally.images, tally.buffersCompared);
  return tally;
}

TEST(DifferentialTest, Samples) {
  Tally tally = CompareTree(fs::path(VEDIGRA_SOURCE_DIR) / "samples");
  EXPECT_GE(tally.wellFormed, 5);
}

TEST(DifferentialTest, Fixtures) {
  Tally tally = CompareTree(fs::path(VEDIGRA_SOURCE_DIR) / "tests/fixtures");
  EXPECT_GE(tally.wellFormed, 7);  // extensions.gif has stray bytes, without-trailer.gif no trailer
}

// apache2-data, nagios-images and wv (scripts/install-deps.sh test).
TEST(DifferentialTest, GifsOfDebianPackages) {
  int wellFormed = 0;
  for (const char* root :
       {"/usr/share/apache2/icons", "/usr/share/nagios/htdocs/images", "/usr/share/wv"}) {
    Tally tally = CompareTree(root);
    EXPECT_GT(tally.wellFormed, 0) << root << ": is its package installed?";
    wellFormed += tally.wellFormed;
  }
  EXPECT_GT(wellFormed, 500);
}

}  // namespace
