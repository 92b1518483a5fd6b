#include "zip/zipbufstrm.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zip {

int BufferSize = 8192;

TS_BufferStream::TS_BufferStream(host::TStream* stream)
    : FStream(stream), FBuffer(new std::uint8_t[static_cast<size_t>(BufferSize)]), FSize(BufferSize) {}

TS_BufferStream::~TS_BufferStream() {
  try {
    if (FState == bsWrite) FlushBuffer();
  } catch (...) {
  }
}

std::int64_t TS_BufferStream::GetBufPosition() const {
  if (FState == bsRead) return FCur - FEnd;
  if (FState == bsWrite) return FCur;
  return 0;
}

std::int64_t TS_BufferStream::StreamPos() {
  if (!FSoleUser || FStreamPos < 0) FStreamPos = FStream->Seek(0, host::soCurrent);
  return FStreamPos;
}

bool TS_BufferStream::FillBuffer() {
  const std::int32_t got = FStream->Read(FBuffer.get(), FSize);
  Moved(got);
  FCur = 0;
  FEnd = std::max(got, 0);
  FState = FEnd > 0 ? bsRead : bsUnknown;
  FPutBack = false;
  AfterFillBuffer();
  return FEnd > 0;
}

void TS_BufferStream::AfterFillBuffer() {
  if (OnFillBuffer) OnFillBuffer(this);
}

void TS_BufferStream::AfterFlushBuffer() {
  if (OnFlushBuffer) OnFlushBuffer(this);
}

std::int32_t TS_BufferStream::Read(void* buf, std::int32_t count) {
  if (FState == bsWrite) FlushBuffer();
  auto* dst = static_cast<std::uint8_t*>(buf);
  std::int32_t done = 0;
  while (done < count) {
    if (FState != bsRead || FCur >= FEnd) {
      // A large read with nothing buffered goes straight through: copying it
      // through the buffer would only cost time.
      if (count - done >= FSize) {
        const std::int32_t got = FStream->Read(dst + done, count - done);
        Moved(got);
        FState = bsUnknown;
        FCur = FEnd = 0;
        if (got > 0) done += got;
        break;
      }
      if (!FillBuffer()) break;
    }
    const std::int32_t n = std::min(count - done, FEnd - FCur);
    std::memcpy(dst + done, FBuffer.get() + FCur, static_cast<size_t>(n));
    FCur += n;
    done += n;
  }
  return done;
}

std::int32_t TS_BufferStream::Write(const void* buf, std::int32_t count) {
  if (FState == bsRead) {
    // Drop the read-ahead: the underlying stream goes back to the logical position.
    FStreamPos = FStream->Seek(GetBufPosition(), host::soCurrent);
    FState = bsUnknown;
  }
  if (FState == bsUnknown) FCur = FEnd = 0;
  auto* src = static_cast<const std::uint8_t*>(buf);
  std::int32_t done = 0;
  while (done < count) {
    const std::int32_t n = std::min(count - done, FSize - FCur);
    std::memcpy(FBuffer.get() + FCur, src + done, static_cast<size_t>(n));
    FCur += n;
    done += n;
    FState = bsWrite;
    if (FCur == FSize && !FlushBuffer()) break;
  }
  if (FCur > 0) FState = bsWrite;
  return done;
}

bool TS_BufferStream::FlushBuffer() {
  const std::int32_t n = FState == bsWrite ? FCur : 0;
  const std::int32_t written = n ? FStream->Write(FBuffer.get(), n) : 0;
  Moved(written);
  FCur = FEnd = 0;
  FState = bsUnknown;
  AfterFlushBuffer();
  return written == n;
}

std::int64_t TS_BufferStream::Seek(std::int64_t offset, host::TSeekOrigin origin) {
  const std::int64_t logical = StreamPos() + GetBufPosition();
  std::int64_t target;
  switch (static_cast<int>(origin)) {
    case 0: target = offset; break;
    case 1: target = logical + offset; break;
    case 2: target = std::max(FStream->GetSize(), logical) - std::llabs(offset); break;
    default: throw host::Exception(host::Format("Invalid seek origin (%d)", {static_cast<int>(origin)}));
  }
  if (target == logical) return logical;
  // A place inside the bytes already read is reached by moving in the
  // buffer: the entries of an archive come one after another, and each
  // entry's seeks to its header and its data would otherwise read the same
  // block again.
  if (FState == bsRead && !FPutBack) {
    const std::int64_t bufStart = logical - FCur;
    if (target >= bufStart && target <= bufStart + FEnd) {
      FCur = static_cast<std::int32_t>(target - bufStart);
      return target;
    }
  }
  if (FState == bsWrite && !FlushBuffer()) throw host::Exception("Seek error");
  FStreamPos = FStream->Seek(target, host::soBeginning);
  FCur = FEnd = 0;
  FState = bsUnknown;
  return target;
}

std::int64_t TS_BufferStream::GetSize() {
  const std::int64_t logical = StreamPos() + GetBufPosition();
  return std::max(FStream->GetSize(), logical);
}

void TS_BufferStream::SetSize(std::int64_t size) {
  if (FState == bsWrite) FlushBuffer();
  Seek(0, host::soCurrent);
  FStream->SetSize(size);
  FStreamPos = -1;
}

void TS_BufferStream::PutBack(std::uint8_t b) {
  if (FState != bsRead || FCur == 0) throw host::EStreamError("Putback overflow");
  FBuffer[static_cast<size_t>(--FCur)] = b;
  FPutBack = true;
}

bool TS_BufferStream::IsEof() {
  if (FState == bsRead && FCur < FEnd) return false;
  return StreamPos() >= FStream->GetSize();
}

}  // namespace zip
