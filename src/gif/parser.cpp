// LoadGif: the GIF block structure of one file, every image confirmed,
// limited to 800x600, decoded, rendered and shown in turn.

#include "display/display.h"
#include "gif/decoder_state.h"
#include "gif/gif.h"
#include "gif/grey_map.h"
#include "gif/input.h"
#include "gif/lzw.h"

namespace {

constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kTablePresent = 0x80;
constexpr uint8_t kInterlaceFlag = 0x40;
constexpr uint8_t kTableSizeBits = 0x07;
constexpr uint16_t kMaxWidth = 800;
constexpr uint16_t kMaxHeight = 600;
constexpr uint8_t kGlobalHalf = 0;
constexpr uint8_t kLocalHalf = 1;

// The header, the logical screen descriptor and the global colour table.
// The screen's size, colour resolution, sort flag and background are unused.
void ReadHeader(int16_t brightness, int16_t contrast) {
  DecoderState& decoder = Decoder();
  decoder.Signature.Assign("");
  for (int i = 0; i < 6; ++i) decoder.Signature += static_cast<char>(ReadByte());
  if (decoder.Signature.View().substr(0, 3) != "GIF") {
    SetLoadStatus(kLoadNotGif);
    return;
  }
  ReadWord();
  ReadWord();
  uint8_t packed = static_cast<uint8_t>(ReadByte());
  ReadByte();
  decoder.GlobalBits = static_cast<uint8_t>((packed & kTableSizeBits) + 1);
  if (GetLoadStatus() != kLoadOk) return;
  if (ReadByte() != 0) {  // the pixel aspect ratio
    SetLoadStatus(kLoadDamaged);
    return;
  }
  if (packed & kTablePresent) {
    ReadColourTable(brightness, contrast, kGlobalHalf, decoder.GlobalBits);
  } else {
    SetDefaultGreyRamp();
  }
}

// The image's left and top are unused.
void ReadImageDescriptor(int16_t brightness, int16_t contrast) {
  DecoderState& decoder = Decoder();
  ReadWord();
  ReadWord();
  decoder.ImageWidth = ReadWord();
  decoder.ImageHeight = ReadWord();
  uint8_t packed = static_cast<uint8_t>(ReadByte());
  decoder.Interlaced = (packed & kInterlaceFlag) != 0;
  decoder.LocalTableUsed = (packed & kTablePresent) != 0;
  if (decoder.LocalTableUsed) {
    decoder.ImageBits = static_cast<uint8_t>((packed & kTableSizeBits) + 1);
    if (GetLoadStatus() == kLoadOk)
      ReadColourTable(brightness, contrast, kLocalHalf, decoder.ImageBits);
  } else {
    decoder.ImageBits = decoder.GlobalBits;
  }
}

// After an image separator. The view runs whatever the decoding left in
// LoadStatus: a damaged stream shows what was decoded before the damage.
void ReadImage(int16_t brightness, int16_t contrast, bool autoZoomX, bool autoZoomY,
               InfoHook infoHook, const Text<255>& path) {
  DecoderState& decoder = Decoder();
  ReadImageDescriptor(brightness, contrast);
  Text<4> version(decoder.Signature.View().substr(3, 3));
  if (!infoHook(path, version, decoder.ImageWidth, decoder.ImageHeight,
                static_cast<uint16_t>(1u << decoder.ImageBits))) {
    SetLoadStatus(kLoadDeclined);
    return;
  }
  // A file cut inside the descriptor or the local table has set LoadStatus,
  // and the fields after the cut were read from the replayed buffer. Their
  // size decides as any image's does: over the limit nothing is shown, within
  // it the view shows an empty image, a dark page, for nothing of the image
  // is decoded. The earlier status stands either way.
  const bool descriptorRead = GetLoadStatus() == kLoadOk;
  if (decoder.ImageWidth > kMaxWidth || decoder.ImageHeight > kMaxHeight) {
    if (descriptorRead) SetLoadStatus(kLoadTooLarge);
    return;
  }
  RenderFlags flags = 0;
  if (decoder.Interlaced) flags |= kInterlaced;
  if (!autoZoomX) flags |= kNoZoomX;
  if (!autoZoomY) flags |= kNoZoomY;
  const uint8_t* greyLevels = GreyLevels(decoder.LocalTableUsed ? kLocalHalf : kGlobalHalf);
  RenderBegin(flags, descriptorRead ? decoder.ImageWidth : 0,
              descriptorRead ? decoder.ImageHeight : 0, greyLevels);
  // The decoder's strings carry the grey levels, so no pixel is mapped on its
  // way to the renderer.
  SetGreyLevelSink(GetGreyLevelSink(), greyLevels);
  DecodeImage();
  GraphicsModeOn();
  ViewImage();
  TextModeOn();
}

// After an extension introducer: the label and the sub-blocks are passed over.
void SkipExtension() {
  ReadByte();
  for (uint16_t size = ReadByte(); size != 0; size = ReadByte()) {
    for (uint16_t i = 0; i < size; ++i) ReadByte();
    if (GetLoadStatus() != kLoadOk) return;
  }
}

}  // namespace

// Any byte between blocks other than a separator is passed over: so are the
// image data's terminator and whatever the LZW decoder left of its last
// sub-block.
LoadResult LoadGif(int16_t brightness, int16_t contrast, bool autoZoomX, bool autoZoomY,
                   InfoHook infoHook, const Text<255>& path) {
  if (AllocImageBuffer() != 0) return kLoadNoMemory;
  OpenInput(path);
  if (GetLoadStatus() == kLoadOk) {
    ReadHeader(brightness, contrast);
    bool open = true;
    while (open && GetLoadStatus() == kLoadOk) {
      switch (ReadByte()) {
        case kImageSeparator:
          ReadImage(brightness, contrast, autoZoomX, autoZoomY, infoHook, path);
          break;
        case kExtensionIntroducer:
          SkipExtension();
          break;
        case kTrailer:
          CloseInput();
          open = false;
          break;
        default:
          break;
      }
    }
    if (open) CloseInput();
  }
  LoadResult result = GetLoadStatus();
  FreeImageBuffer();
  return result;
}

void ResetDecoder() { Decoder() = DecoderState{}; }
