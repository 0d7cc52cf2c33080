/*
 * Turns a picture into kitty commands: the PNG goes up in base64 chunks under the id not on show,
 * is placed over the box, and only then is the image it replaces deleted. The member shown_
 * carries the turn from one Encode to the next, and Forget resets it.
 */
#include "frontend/terminal/graphics/kitty_encoder.h"

#include <string_view>

#include "frontend/terminal/graphics/png_encoder.h"
#include "frontend/terminal/text_screen.h"

namespace frontend::graphics {

namespace {

// The deletes of each image (i=kKittyImageIds), and what ends a frame whose
// upload is broken off in the middle: an empty last chunk, then the delete.
constexpr std::string_view kDeleteImage[] = {"\x1b_Ga=d,d=I,q=2,i=7215\x1b\\",
                                             "\x1b_Ga=d,d=I,q=2,i=7216\x1b\\"};
constexpr std::string_view kEndUploadAndDelete[] = {
    "\x1b_Gm=0,q=2;\x1b\\\x1b_Ga=d,d=I,q=2,i=7215\x1b\\",
    "\x1b_Gm=0,q=2;\x1b\\\x1b_Ga=d,d=I,q=2,i=7216\x1b\\"};
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters; a remainder is padded with '='. The byte 01h alone gives v =
// 010000h and so "AQ==", and 01h 02h give "AQI=".
void AppendBase64(std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16 |
                 uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8 |
                 static_cast<uint8_t>(bytes[i + 2]);
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += kBase64[v & 63];
  }
  if (i < bytes.size()) {
    uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16;
    if (i + 1 < bytes.size()) v |= uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8;
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
  }
}

void AppendNumber(uint32_t value, std::string& out) { out += std::to_string(value); }

}  // namespace

void KittyEncoder::Encode(const pc::GraphicsPicture& picture, const CellBox& box, std::string& out,
                          FrameBreaks* breaks, std::size_t chunkBytes) {
  EncodePng(picture, png_);
  std::string_view png(png_);
  // From none (-1) or 1 the turn goes to 0, from 0 to 1.
  int next = shown_ == 0 ? 1 : 0;
  uint32_t id = kKittyImageIds[next];
  // A chunk size that is a multiple of 3 leaves padding to the last chunk alone: 7000 bytes go as
  // 3072, 3072 and 856. A size of 0 would never end the loop.
  for (std::size_t at = 0; at < png.size(); at += chunkBytes) {
    bool more = at + chunkBytes < png.size();
    out += "\x1b_G";
    if (at == 0) {
      out += "a=t,f=100,t=d,q=2,i=";
      AppendNumber(id, out);
      out += ',';
    }
    out += more ? "m=1;" : "m=0;";
    AppendBase64(png.substr(at, chunkBytes), out);
    out += "\x1b\\";
    // After the last chunk the upload is complete, so its ending needs no empty chunk, just the
    // delete.
    if (breaks) breaks->Mark(out.size(), more ? kEndUploadAndDelete[next] : kDeleteImage[next]);
  }
  AppendCursorMove(box.row, box.column, out);
  out += "\x1b_Ga=p,q=2,C=1,z=0,p=1,i=";
  AppendNumber(id, out);
  out += ",c=";
  AppendNumber(box.columns, out);
  out += ",r=";
  AppendNumber(box.rows, out);
  out += "\x1b\\";
  if (shown_ >= 0) out += kDeleteImage[shown_];
  shown_ = next;
}

void AppendKittyDelete(std::string& out) {
  for (std::string_view remove : kDeleteImage) out += remove;
}

}  // namespace frontend::graphics
