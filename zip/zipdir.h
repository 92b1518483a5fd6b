// The zip directory as the reader sees it: the on-disk records, one entry
// (TZipHeaderInfo), the end record (TEndCentral) and the sorted entry list.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "host/rtl/classes.h"
#include "zip/zipcntn.h"

namespace zip {

using host::AnsiString;
using host::TStream;

inline constexpr std::uint32_t LOCAL_FILE_HEADER_SIGNATURE = 0x04034B50;
inline constexpr std::uint32_t CENTRAL_FILE_HEADER_SIGNATURE = 0x02014B50;
inline constexpr std::uint32_t END_OF_CENTRAL_DIR_SIGNATURE = 0x06054B50;
inline constexpr int LOCAL_HEADER_SIZE = 30;
inline constexpr int CENTRAL_HEADER_SIZE = 46;
inline constexpr int END_CENTRAL_SIZE = 22;

struct local_file_header {
  std::uint32_t signature = 0;
  std::uint16_t version_needed_to_extract = 0, general_purpose_bit_flag = 0, compression_method = 0;
  std::uint32_t last_mod_file_date_time = 0, crc32 = 0, compressed_size = 0, uncompressed_size = 0;
  std::uint16_t filename_length = 0, extra_field_length = 0;
  static local_file_header Parse(const std::uint8_t* p);
};

struct central_file_header {
  std::uint32_t signature = 0;
  std::uint16_t version_made_by = 0, version_needed_to_extract = 0, general_purpose_bit_flag = 0,
                compression_method = 0;
  std::uint32_t last_mod_file_date_time = 0, crc32 = 0, compressed_size = 0, uncompressed_size = 0;
  std::uint16_t filename_length = 0, extra_field_length = 0, file_comment_length = 0, disk_number_start = 0,
                internal_file_attributes = 0;
  std::uint32_t external_file_attributes = 0, relative_offset_local_header = 0;
  static central_file_header Parse(const std::uint8_t* p);
};

struct end_of_central {
  std::uint32_t signature = 0;
  std::uint16_t this_disk = 0, start_central_dir = 0, num_entries_this_disk = 0, num_entries = 0;
  std::uint32_t size_central_dir = 0, offset_central_dir = 0;
  std::uint16_t zip_comment_length = 0;
  static end_of_central Parse(const std::uint8_t* p);
};

inline std::uint16_t GetU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// A DOS date-time with out-of-range parts clamped (hour up to 24, minute and
// second to 59, year 1980-2099, month 1-12, day 1-31); a valid one is kept
// bit for bit.
std::uint32_t GoodTimeStamp(std::uint32_t dosDateTime);
// A DOS date-time as a date-time value; false when it names no real date.
bool DosToDateTime(std::uint32_t dosDateTime, host::TDateTime& result);

// A stored name as the system sees it: "/" becomes "\", the bytes are read
// as UTF-8 when flag bit 11 says so or when a Unix archiver wrote a valid
// UTF-8 name (madeBy, the central record's "version made by"), else as the
// OEM code page (437), and a NUL ends the name.
AnsiString ConvertEntryName(std::string_view raw, std::uint16_t flags, std::uint16_t madeBy = 0);

// The OEM (code page 437) byte of a Windows-1252 character, or -1 when 437
// has none.
int AnsiCharToOem(unsigned char c);

// Called when a record runs off the end of one disk of a set: replaces the
// stream by the next disk's.
using TNewDiskEvent = std::function<void(TObject* sender, TStream*& stream)>;

// An optional text held behind one pointer: the entry list holds one entry
// per archive member, and an empty std::optional<AnsiString> cost 40 bytes
// of every one of them where a comment is rare.
class TOptionalText {
public:
  TOptionalText() = default;
  TOptionalText(const TOptionalText& o) : FText(o.FText ? std::make_unique<AnsiString>(*o.FText) : nullptr) {}
  TOptionalText& operator=(const TOptionalText& o) {
    if (this != &o) FText = o.FText ? std::make_unique<AnsiString>(*o.FText) : nullptr;
    return *this;
  }
  TOptionalText& operator=(const std::optional<AnsiString>& o) {
    FText = o ? std::make_unique<AnsiString>(*o) : nullptr;
    return *this;
  }
  void reset() { FText.reset(); }
  explicit operator bool() const { return FText != nullptr; }
  const AnsiString& operator*() const { return *FText; }

private:
  std::unique_ptr<AnsiString> FText;
};

class TZipHeaderInfo : public host::TPersistent {
public:
  TZipHeaderInfo() { Clear(); }
  TZipHeaderInfo(const central_file_header& h, std::string_view fullName) { SetFromCentral(h, fullName); }
  TZipHeaderInfo(const local_file_header& h, std::string_view fullName) { SetFromLocal(h, fullName); }

  void Clear();
  void SetFromCentral(const central_file_header& h, std::string_view fullName);
  void SetFromLocal(const local_file_header& h, std::string_view fullName);
  bool ReadLocalFromStream(TStream& s);
  bool ReadCentralFromStream(TStream*& s, const TNewDiskEvent& newDisk, TObject* handlerOwner);
  // The writers put the record at the stream's position, then the name and,
  // in the central record, the comment. The name is stored so that the
  // readers give it back as it is held: "\" (and "/", a separator to every
  // file routine too) becomes "/", the text goes to the OEM code page (437),
  // or to UTF-8 with flag bit 11 when the flag is set already, when 437
  // lacks one of its characters, or when it is not ASCII and the record
  // comes from a Unix or macOS host. The entry does not keep its extra
  // field, so the record says it has none. Once written, the entry's flags,
  // name length and extra length describe the record, and the local writer
  // sets relative_offset to where it starts. False, with the entry
  // unchanged, when no stored form reads back as the name (a NUL in it, or
  // more than 65,535 bytes), when the central record's comment is not held
  // in full (fetch it with Getfilecomment first), or when the local record
  // would start beyond 4 GiB (nothing is written then); and when the stream
  // takes fewer bytes than the record has.
  [[nodiscard]] bool SaveLocalToStream(TStream& s);
  [[nodiscard]] bool SaveCentralToStream(TStream& s);
  std::optional<AnsiString> Getfilecomment(TStream& s) const;
  void SetFileComment(const std::optional<AnsiString>& text);
  void SetNewFileComment(const AnsiString& text) { SetFileComment(text.empty() ? std::nullopt : std::optional(text)); }
  void Setfilename(const AnsiString& name);
  void Setdirectory(const AnsiString& dir);
  void SetDateTime(host::TDateTime dt);

  void Assign(host::TPersistent* source) override;

  bool IsEncrypted() const { return general_purpose_bit_flag & 1; }
  bool HasDescriptor() const { return general_purpose_bit_flag & 8; }
  bool HasComment() const { return file_comment_length != 0; }
  std::uint32_t LocalSize() const { return 30u + filename_length + extra_field_length; }
  std::uint32_t CentralSize() const { return 46u + filename_length + extra_field_length + file_comment_length; }
  AnsiString FullName() const { return directory + filename; }

  std::uint16_t version_made_by = 0, version_needed_to_extract = 0, general_purpose_bit_flag = 0,
                compression_method = 0;
  std::uint32_t last_mod_file_date_time = 0, crc32 = 0, compressed_size = 0, uncompressed_size = 0;
  std::uint16_t filename_length = 0, extra_field_length = 0, file_comment_length = 0, disk_number_start = 0,
                internal_file_attributes = 0;
  std::uint32_t external_file_attributes = 0, relative_offset = 0, central_offset = 0;
  AnsiString filename, directory;
  TOptionalText filecomment;
  bool Selected = false;
  std::uint8_t FileIsOK = 0;

protected:
  void AssignTo(host::TPersistent* dest) override;

private:
  void SetNames(std::string_view fullName);
};

class TEndCentral : public host::TPersistent {
public:
  TEndCentral() { Clear(); }
  void Clear();
  void SetFromEndCentral(const end_of_central& rec);
  bool ReadFromStream(TStream& s);
  std::optional<AnsiString> GetZipComment(TStream& s) const;
  void SetNewZipComment(const AnsiString& text);
  // The 22 bytes and the comment at the stream's position; false, with
  // nothing written, when the comment held is not the length recorded.
  [[nodiscard]] bool SaveToStream(TStream& s) const;
  void Assign(host::TPersistent* source) override;
  bool ZipHasComment() const { return zip_comment_length != 0; }
  std::uint32_t EndCentralSize() const { return 22u + zip_comment_length; }

  std::uint32_t signature = END_OF_CENTRAL_DIR_SIGNATURE;
  std::uint16_t this_disk = 0, start_central_dir = 0, num_entries_this_disk = 0, num_entries = 0;
  std::uint32_t size_central_dir = 0, offset_central_dir = 0;
  std::uint16_t zip_comment_length = 0;
  std::optional<AnsiString> ZipComment;
  std::uint32_t ZipCommentPos = 0;
  bool Modified = false;
  // The record leaves its values to a zip64 end record (a locator stands
  // before it, or the directory's offset or size is the 64-bit marker).
  bool Zip64 = false;

protected:
  void AssignTo(host::TPersistent* dest) override;
};

enum TZipSortMode : std::uint8_t {
  ByName, ByFileName, ByDirectoryName, ByDate, ByCompressedSize, ByUnCompressedSize, ByRate, ByNone
};

class TSortedZip : public TSortedObjectList {
public:
  explicit TSortedZip(TDuplicates duplicates) : TSortedObjectList(duplicates) {}
  int Compare(TObject* a, TObject* b) const override;
  TZipHeaderInfo* Entry(int index) const { return static_cast<TZipHeaderInfo*>(Get(index)); }
  TZipSortMode SortMode = ByNone;
};

}  // namespace zip
