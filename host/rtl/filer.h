// The platform's property streaming, as far as objects that define their own
// properties need it: a writer puts named values into a stream in the
// platform's binary value format, a reader takes them back, and an object's
// DefineProperties names each property with the routines that read and
// write it. The ancestor, when set, is the object the stream is a
// difference to: a property equal to the ancestor's is left out.
#pragma once
#include <cstdint>
#include <functional>

#include "host/rtl/classes.h"

namespace host {

// The value kinds of the stream format, with the numbers the platform uses.
enum TValueType : std::uint8_t {
  vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6,
  vaIdent = 7, vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13,
  vaCollection = 14, vaSingle = 15, vaCurrency = 16, vaDate = 17, vaWString = 18, vaInt64 = 19,
  vaUTF8String = 20,
};

class TReader;
class TWriter;
using TReaderProc = std::function<void(TReader& reader)>;
using TWriterProc = std::function<void(TWriter& writer)>;

class TFiler : public TObject {
public:
  explicit TFiler(TStream& stream) : FStream(stream) {}
  TPersistent* Ancestor = nullptr;
  // Reading: calls readData when the stream holds the property. Writing:
  // writes it through writeData when hasData is set.
  virtual void DefineProperty(const AnsiString& name, const TReaderProc& readData,
                              const TWriterProc& writeData, bool hasData) = 0;
protected:
  TStream& FStream;
};

class TWriter : public TFiler {
public:
  using TFiler::TFiler;
  // The defined properties of obj, each as its name and value, then the
  // end of the property list.
  void WriteProperties(TPersistent* obj);
  void DefineProperty(const AnsiString& name, const TReaderProc& readData, const TWriterProc& writeData,
                      bool hasData) override;
  void WriteListBegin();
  void WriteListEnd();
  void WriteString(const AnsiString& s);        // vaString up to 255 bytes, else vaLString
  void WriteWideString(const WideString& s);    // vaWString, UTF-16 little-endian
  void WriteInteger(std::int32_t v);
private:
  void WriteValue(TValueType v);
  void WriteName(const AnsiString& s);          // a length byte and the bytes
};

class TReader : public TFiler {
public:
  using TFiler::TFiler;
  // Reads the property list of obj: each property obj defines under the
  // name found is read by its routine; a name obj does not define raises
  // EReadError, as does a value the routine left unread.
  void ReadProperties(TPersistent* obj);
  void DefineProperty(const AnsiString& name, const TReaderProc& readData, const TWriterProc& writeData,
                      bool hasData) override;
  TValueType NextValue();                       // the next value's kind, not consumed
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  AnsiString ReadString();                      // vaString or vaLString
  WideString ReadWideString();                  // vaWString; an 8-bit string is widened
  std::int32_t ReadInteger();
private:
  TValueType ReadValue();
  void Expect(TValueType v);
  AnsiString ReadName();
  std::uint32_t ReadLength();
  AnsiString FWanted;                           // the property being looked for
  bool FFound = false;
};

}  // namespace host
