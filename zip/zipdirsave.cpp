#include <optional>
#include <string>

#include "host/rtl/strings.h"
#include "zip/zipdir.h"

namespace zip {

namespace {

constexpr std::uint16_t kUtf8Flag = 0x800;

// A name as it is stored in a record: its bytes and the record's flags.
struct TStoredName {
  std::string Raw;
  std::uint16_t Flags = 0;
};

void Put16(std::string& b, std::uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

void SlashSeparators(std::string& s) {
  for (char& c : s)
    if (c == '\\') c = '/';
}

// The written name is checked by reading it back, so that every turn the
// reader takes (the NUL that ends a name, a Unix archiver's unflagged UTF-8)
// is met by the writer too. OEM comes first: it is what DOS and Windows
// archivers write, and what readers take such a record's unflagged name
// for. Where 437 falls short, UTF-8 with the flag keeps the name whole, as
// Python's zipfile and 7-Zip do; writing "?" in its place would make a
// different name that nobody asked for. A record from a Unix or macOS host
// gets no OEM beyond ASCII: unzip takes such a name in the file system's
// character set, not as 437.
std::optional<TStoredName> StoreEntryName(std::string_view name, std::uint16_t flags, std::uint16_t madeBy) {
  AnsiString wanted(name);
  for (char& c : wanted)
    if (c == '/') c = '\\';
  auto readsBack = [&](const std::string& raw, std::uint16_t f) {
    return raw.size() <= 0xFFFF && ConvertEntryName(raw, f, madeBy) == wanted;
  };
  const int host = madeBy >> 8;
  const bool asciiOnly = host == 3 || host == 19;
  if (!(flags & kUtf8Flag)) {
    std::string oem;
    oem.reserve(wanted.size());
    bool whole = true;
    for (char c : wanted) {
      const int o = AnsiCharToOem(static_cast<unsigned char>(c));
      if (o < 0 || (asciiOnly && o >= 0x80)) {
        whole = false;
        break;
      }
      oem += static_cast<char>(o);
    }
    SlashSeparators(oem);
    if (whole && readsBack(oem, flags)) return TStoredName{oem, flags};
  }
  std::string utf8 = host::AnsiToUtf8(wanted);
  SlashSeparators(utf8);
  const auto utf8Flags = static_cast<std::uint16_t>(flags | kUtf8Flag);
  if (readsBack(utf8, utf8Flags)) return TStoredName{utf8, utf8Flags};
  return std::nullopt;
}

// The fields the local and the central record share, in their order: from
// the version needed to the extra field's length (no extra field is written).
void PutEntryFields(std::string& rec, const TZipHeaderInfo& e, std::uint16_t flags, std::size_t nameLength) {
  Put16(rec, e.version_needed_to_extract);
  Put16(rec, flags);
  Put16(rec, e.compression_method);
  Put32(rec, e.last_mod_file_date_time);
  Put32(rec, e.crc32);
  Put32(rec, e.compressed_size);
  Put32(rec, e.uncompressed_size);
  Put16(rec, static_cast<std::uint32_t>(nameLength));
  Put16(rec, 0);
}

}  // namespace

bool TZipHeaderInfo::SaveLocalToStream(TStream& s) {
  const std::int64_t start = s.GetPosition();
  if (start < 0 || start > 0xFFFFFFFF) return false;
  const auto name = StoreEntryName(FullName(), general_purpose_bit_flag, version_made_by);
  if (!name) return false;
  std::string rec;
  rec.reserve(LOCAL_HEADER_SIZE + name->Raw.size());
  Put32(rec, LOCAL_FILE_HEADER_SIGNATURE);
  PutEntryFields(rec, *this, name->Flags, name->Raw.size());
  rec += name->Raw;
  if (s.Write(rec.data(), static_cast<std::int32_t>(rec.size())) != static_cast<std::int32_t>(rec.size())) return false;
  general_purpose_bit_flag = name->Flags;
  filename_length = static_cast<std::uint16_t>(name->Raw.size());
  extra_field_length = 0;
  relative_offset = static_cast<std::uint32_t>(start);
  return true;
}

bool TZipHeaderInfo::SaveCentralToStream(TStream& s) {
  // An entry read from a central record knows its comment's length but
  // leaves the text in the archive: a record that claims the length without
  // the bytes would swallow the next record, and one without it would lose
  // the comment unasked.
  const std::size_t held = filecomment ? (*filecomment).size() : 0;
  if (held != file_comment_length) return false;
  const auto name = StoreEntryName(FullName(), general_purpose_bit_flag, version_made_by);
  if (!name) return false;
  std::string rec;
  rec.reserve(CENTRAL_HEADER_SIZE + name->Raw.size() + held);
  Put32(rec, CENTRAL_FILE_HEADER_SIGNATURE);
  Put16(rec, version_made_by);
  PutEntryFields(rec, *this, name->Flags, name->Raw.size());
  Put16(rec, file_comment_length);
  Put16(rec, disk_number_start);
  Put16(rec, internal_file_attributes);
  Put32(rec, external_file_attributes);
  Put32(rec, relative_offset);
  rec += name->Raw;
  if (filecomment) rec += *filecomment;
  if (s.Write(rec.data(), static_cast<std::int32_t>(rec.size())) != static_cast<std::int32_t>(rec.size())) return false;
  general_purpose_bit_flag = name->Flags;
  filename_length = static_cast<std::uint16_t>(name->Raw.size());
  extra_field_length = 0;
  return true;
}

bool TEndCentral::SaveToStream(TStream& s) const {
  // A comment read from an archive stays there until asked for, and one set
  // longer than a record can say is kept whole: either way the bytes at hand
  // are not the length the record would claim.
  const std::size_t held = ZipComment ? ZipComment->size() : 0;
  if (held != zip_comment_length) return false;
  std::string rec;
  rec.reserve(END_CENTRAL_SIZE + held);
  Put32(rec, signature);
  Put16(rec, this_disk);
  Put16(rec, start_central_dir);
  Put16(rec, num_entries_this_disk);
  Put16(rec, num_entries);
  Put32(rec, size_central_dir);
  Put32(rec, offset_central_dir);
  Put16(rec, zip_comment_length);
  if (ZipComment) rec += *ZipComment;
  return s.Write(rec.data(), static_cast<std::int32_t>(rec.size())) == static_cast<std::int32_t>(rec.size());
}

}  // namespace zip
