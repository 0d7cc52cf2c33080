// The buffered input: one DOS read per 16384 bytes, and the load status that
// whichever step fails writes.

#include "gif/input.h"

#include "gif/gif.h"
#include "platform/dos.h"

void OpenInput(const Text<255>& path) {
  char name[Text<255>::kCapacity + 1];
  for (std::size_t i = 0; i < path.Length(); ++i) name[i] = path[i];
  name[path.Length()] = '\0';
  Decoder().LoadStatus = DosFailure(dos::Open(name, dos::kReadOnlyAccess, Decoder().Input.Handle));
  Decoder().Input.FillCount = 0;
  Decoder().Input.Position = 0;
}

void CloseInput() {
  uint16_t error = dos::Close(Decoder().Input.Handle);
  if (error != dos::kOk) Decoder().LoadStatus = DosFailure(error);
}

bool RefillReadBuffer() {
  uint16_t delivered = 0;
  uint16_t error =
      dos::Read(Decoder().Input.Handle, Decoder().Input.ReadBuffer, kReadBufferSize, delivered);
  Decoder().Input.Position = 0;
  if (error == dos::kOk && delivered > 0) {
    Decoder().Input.FillCount = delivered;
    return true;
  }
  // Nothing came: the buffer counts as full, so the next reads give its
  // earlier contents, and every caller stops on the status.
  Decoder().Input.FillCount = kReadBufferSize;
  Decoder().LoadStatus = error != dos::kOk ? DosFailure(error) : kLoadTruncated;
  return false;
}

uint16_t ReadWord() {
  uint16_t low = ReadByte();
  return static_cast<uint16_t>(low | ReadByte() << 8);
}

void SetLoadStatus(LoadResult value) { Decoder().LoadStatus = value; }

LoadResult GetLoadStatus() { return Decoder().LoadStatus; }
