// A buffered stream over another stream: the reader's archive input.
#pragma once
#include <cstdint>
#include <memory>

#include "host/rtl/classes.h"

namespace zip {

extern int BufferSize;  // taken by each new buffered stream; 8192 at start

enum TS_BufferState { bsUnknown, bsRead, bsWrite };

class TS_BufferStream : public host::TStream {
public:
  explicit TS_BufferStream(host::TStream* stream);
  ~TS_BufferStream() override;

  std::int32_t Read(void* buf, std::int32_t count) override;
  std::int32_t Write(const void* buf, std::int32_t count) override;
  std::int64_t Seek(std::int64_t offset, host::TSeekOrigin origin) override;
  std::int64_t GetSize() override;
  void SetSize(std::int64_t size) override;

  virtual bool FillBuffer();
  virtual bool FlushBuffer();
  virtual void PutBack(std::uint8_t b);
  bool IsEof();

  host::TNotifyEvent OnFillBuffer;
  host::TNotifyEvent OnFlushBuffer;

protected:
  virtual void AfterFillBuffer();
  virtual void AfterFlushBuffer();
  std::int64_t GetBufPosition() const;
  void SetStream(host::TStream* s) {
    FStream = s;
    FStreamPos = -1;
  }
  // Where the underlying stream stands. A subclass that alone moves its
  // stream sets FSoleUser: the place is then kept here, not asked of the
  // stream (a system call for a file) at every seek of every entry.
  std::int64_t StreamPos();
  void Moved(std::int64_t by) { FStreamPos = FStreamPos >= 0 && by >= 0 ? FStreamPos + by : -1; }

  host::TStream* FStream;  // not owned
  std::unique_ptr<std::uint8_t[]> FBuffer;
  std::int32_t FCur = 0;  // positions inside FBuffer
  std::int32_t FEnd = 0;
  std::int32_t FSize;
  TS_BufferState FState = bsUnknown;
  bool FPutBack = false;  // the read buffer no longer equals the stream's bytes
  bool FSoleUser = false;
  std::int64_t FStreamPos = -1;  // -1: not known, ask the stream
};

}  // namespace zip
