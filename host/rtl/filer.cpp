/*
 * Writes and reads property values as a tagged binary stream: each value is a one-byte TValueType
 * tag followed by its payload, with lengths and integers in little-endian order.
 * TWriter::WriteProperties passes itself to the object's DefineProperties, and each property that
 * has data goes out as a length-prefixed name followed by what its writer routine emits. A vaNull
 * byte ends the list. TReader::ReadProperties reads each name into FWanted, clears FFound and
 * calls DefineProperties again, so only the matching definition reads the value. Peeking a tag
 * seeks back one byte, so reading needs a seekable stream.
 */
#include "host/rtl/filer.h"

#include <algorithm>
#include <cstring>

namespace host {

// ---- TWriter ---------------------------------------------------------------------------

void TWriter::WriteValue(TValueType v) {
  std::uint8_t b = v;
  FStream.WriteBuffer(&b, 1);
}

void TWriter::WriteName(const AnsiString& s) {
  // Names are cut to 255 bytes. WriteString sends only strings that fit and writes longer ones as
  // vaLString.
  std::uint8_t n = static_cast<std::uint8_t>(std::min<size_t>(s.size(), 255));
  FStream.WriteBuffer(&n, 1);
  FStream.WriteBuffer(s.data(), n);
}

void TWriter::WriteProperties(TPersistent* obj) {
  // A null object writes only the closing vaNull, which is an empty list.
  if (obj) obj->DefineProperties(this);
  WriteValue(vaNull);
}

void TWriter::DefineProperty(const AnsiString& name, const TReaderProc& readData, const TWriterProc& writeData,
                             bool hasData) {
  (void)readData;
  // A name is written only together with its value, so the reader never meets a name without one.
  if (!hasData || !writeData) return;
  WriteName(name);
  writeData(*this);
}

void TWriter::WriteListBegin() { WriteValue(vaList); }
void TWriter::WriteListEnd() { WriteValue(vaNull); }

void TWriter::WriteString(const AnsiString& s) {
  if (s.size() <= 255) {
    WriteValue(vaString);
    WriteName(s);
    return;
  }
  WriteValue(vaLString);
  // A 300-byte string, for example, goes out as vaLString, then 2C 01 00 00, then the 300 bytes.
  std::uint32_t n = static_cast<std::uint32_t>(s.size());
  std::uint8_t le[4] = {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)};
  FStream.WriteBuffer(le, 4);
  FStream.WriteBuffer(s.data(), static_cast<std::int32_t>(n));
}

void TWriter::WriteWideString(const WideString& s) {
  WriteValue(vaWString);
  // The length counts UTF-16 code units, not bytes, and each unit is written low byte first.
  std::uint32_t n = static_cast<std::uint32_t>(s.size());
  std::uint8_t le[4] = {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)};
  FStream.WriteBuffer(le, 4);
  std::string bytes;
  bytes.reserve(s.size() * 2);
  for (char16_t c : s) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  FStream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

void TWriter::WriteInteger(std::int32_t v) {
  // Always uses the 4-byte form, even for small values. ReadInteger also accepts the shorter
  // vaInt8 and vaInt16 forms.
  WriteValue(vaInt32);
  std::uint32_t u = static_cast<std::uint32_t>(v);
  std::uint8_t le[4] = {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
  FStream.WriteBuffer(le, 4);
}

// ---- TReader ---------------------------------------------------------------------------

TValueType TReader::ReadValue() {
  std::uint8_t b = 0;
  FStream.ReadBuffer(&b, 1);
  return static_cast<TValueType>(b);
}

TValueType TReader::NextValue() {
  TValueType v = ReadValue();
  // Seeking back one byte lets the next ReadValue see the same tag.
  FStream.Seek(-1, soCurrent);
  return v;
}

void TReader::Expect(TValueType v) {
  if (ReadValue() != v) throw EReadError("Invalid property value");
}

// Leaves the vaNull in place; ReadListEnd is what consumes it.
bool TReader::EndOfList() { return NextValue() == vaNull; }
void TReader::ReadListBegin() { Expect(vaList); }
void TReader::ReadListEnd() { Expect(vaNull); }

AnsiString TReader::ReadName() {
  std::uint8_t n = 0;
  FStream.ReadBuffer(&n, 1);
  AnsiString s(n, '\0');
  if (n) FStream.ReadBuffer(s.data(), n);
  return s;
}

// A length is checked against what the stream still holds before memory
// is taken for it, so a damaged stream cannot ask for gigabytes.
std::uint32_t TReader::ReadLength() {
  std::uint8_t le[4];
  FStream.ReadBuffer(le, 4);
  std::uint32_t n = le[0] | (le[1] << 8) | (le[2] << 16) | (std::uint32_t(le[3]) << 24);
  std::int64_t left = FStream.GetSize() - FStream.GetPosition();
  if (n > left) throw EReadError("Stream read error");
  return n;
}

AnsiString TReader::ReadString() {
  TValueType v = ReadValue();
  if (v == vaString) return ReadName();
  if (v != vaLString) throw EReadError("Invalid property value");
  std::uint32_t n = ReadLength();
  AnsiString s(n, '\0');
  if (n) FStream.ReadBuffer(s.data(), static_cast<std::int32_t>(n));
  return s;
}

WideString TReader::ReadWideString() {
  TValueType v = NextValue();
  // An 8-bit string is also accepted and widened with AnsiToWide.
  if (v == vaString || v == vaLString) return AnsiToWide(ReadString());
  Expect(vaWString);
  std::uint32_t n = ReadLength();
  // ReadLength compared n with the bytes left, but each code unit takes two bytes, so n is checked
  // again against half of them.
  if (n > (FStream.GetSize() - FStream.GetPosition()) / 2) throw EReadError("Stream read error");
  std::string bytes(size_t(n) * 2, '\0');
  if (n) FStream.ReadBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  WideString s(n, u'\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                 (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return s;
}

std::int32_t TReader::ReadInteger() {
  TValueType v = ReadValue();
  if (v == vaInt8) {
    std::int8_t b;
    FStream.ReadBuffer(&b, 1);
    // Sign-extended: the byte FF gives -1, and FF FF read as vaInt16 also gives -1.
    return b;
  }
  if (v == vaInt16) {
    std::uint8_t le[2];
    FStream.ReadBuffer(le, 2);
    return static_cast<std::int16_t>(le[0] | (le[1] << 8));
  }
  if (v != vaInt32) throw EReadError("Invalid property value");
  std::uint8_t le[4];
  FStream.ReadBuffer(le, 4);
  return static_cast<std::int32_t>(le[0] | (le[1] << 8) | (le[2] << 16) | (std::uint32_t(le[3]) << 24));
}

void TReader::ReadProperties(TPersistent* obj) {
  // A bound: every property costs at least its name's length byte.
  while (NextValue() != vaNull) {
    // FFound is cleared before the object defines its properties, so only a definition that
    // matches this name can set it.
    FWanted = ReadName();
    FFound = false;
    if (obj) obj->DefineProperties(this);
    if (!FFound) throw EReadError("Error reading " + (obj ? obj->ClassName() : AnsiString("nil")) + "." + FWanted +
                                  ": Property " + FWanted + " does not exist");
  }
  // Consumes the closing vaNull that ended the loop.
  ReadValue();
}

void TReader::DefineProperty(const AnsiString& name, const TReaderProc& readData, const TWriterProc& writeData,
                             bool hasData) {
  (void)writeData;
  (void)hasData;
  // Only the first definition whose name matches, ignoring case, reads the value. FFound makes any
  // later match in the same DefineProperties call return early.
  if (FFound || !readData || !SameText(name, FWanted)) return;
  FFound = true;
  readData(*this);
}

}  // namespace host
