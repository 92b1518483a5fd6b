/*
 * Turns the zip directory's on-disk records into objects: the fixed-size little-endian records are
 * parsed into plain structs, whose fields are then copied into a TZipHeaderInfo entry or the
 * TEndCentral record. On the way in, the date-time is clamped and the stored name is converted to
 * backslash-separated ANSI text and split into folder and file parts. The stream readers rewind
 * after a failed read and record where each record began; comments stay in the file and are read
 * back later from those positions. A central record that runs off one disk is finished on the next
 * through the caller's callback, which may replace the stream. TSortedZip orders entries by the
 * field SortMode selects.
 */
#include "zip/zipdir.h"

#include <cstring>

#include "host/rtl/files.h"
#include <vector>

namespace zip {

using host::AnsiString;

// Reads the 30 fixed bytes of a local record, so p must hold LOCAL_HEADER_SIZE bytes; the name and
// extra field after them are left to the caller.
local_file_header local_file_header::Parse(const std::uint8_t* p) {
  local_file_header h;
  h.signature = GetU32(p);
  h.version_needed_to_extract = GetU16(p + 4);
  h.general_purpose_bit_flag = GetU16(p + 6);
  h.compression_method = GetU16(p + 8);
  h.last_mod_file_date_time = GetU32(p + 10);
  h.crc32 = GetU32(p + 14);
  h.compressed_size = GetU32(p + 18);
  h.uncompressed_size = GetU32(p + 22);
  h.filename_length = GetU16(p + 26);
  h.extra_field_length = GetU16(p + 28);
  return h;
}

// Reads the 46 fixed bytes of a central record; p must hold CENTRAL_HEADER_SIZE bytes, and the
// name, extra field and comment after them are not touched.
central_file_header central_file_header::Parse(const std::uint8_t* p) {
  central_file_header h;
  h.signature = GetU32(p);
  h.version_made_by = GetU16(p + 4);
  h.version_needed_to_extract = GetU16(p + 6);
  h.general_purpose_bit_flag = GetU16(p + 8);
  h.compression_method = GetU16(p + 10);
  h.last_mod_file_date_time = GetU32(p + 12);
  h.crc32 = GetU32(p + 16);
  h.compressed_size = GetU32(p + 20);
  h.uncompressed_size = GetU32(p + 24);
  h.filename_length = GetU16(p + 28);
  h.extra_field_length = GetU16(p + 30);
  h.file_comment_length = GetU16(p + 32);
  h.disk_number_start = GetU16(p + 34);
  h.internal_file_attributes = GetU16(p + 36);
  h.external_file_attributes = GetU32(p + 38);
  h.relative_offset_local_header = GetU32(p + 42);
  return h;
}

// Reads the 22 fixed bytes of the end record; only the comment's length is taken, while the text
// itself stays in the stream.
end_of_central end_of_central::Parse(const std::uint8_t* p) {
  end_of_central e;
  e.signature = GetU32(p);
  e.this_disk = GetU16(p + 4);
  e.start_central_dir = GetU16(p + 6);
  e.num_entries_this_disk = GetU16(p + 8);
  e.num_entries = GetU16(p + 10);
  e.size_central_dir = GetU32(p + 12);
  e.offset_central_dir = GetU32(p + 16);
  e.zip_comment_length = GetU16(p + 20);
  return e;
}

// The low 16 bits are the time and the high 16 bits the date, with seconds stored halved. For v =
// 0 the month and day fields are 0, so both are raised to 1 and the date is rebuilt as (0 << 9) |
// (1 << 5) | 1 = 0x21, giving 0x00210000 with the time kept.
std::uint32_t GoodTimeStamp(std::uint32_t v) {
  const std::uint32_t time = v & 0xFFFF, date = v >> 16;
  std::uint32_t hour = time >> 11, minute = (time >> 5) & 63, second = (time & 31) * 2;
  std::uint32_t year = 1980 + (date >> 9), month = (date >> 5) & 15, day = date & 31;
  bool clamped = false;
  auto clamp = [&clamped](std::uint32_t& x, std::uint32_t lo, std::uint32_t hi) {
    if (x < lo) x = lo, clamped = true;
    if (x > hi) x = hi, clamped = true;
  };
  clamp(hour, 0, 24);
  clamp(minute, 0, 59);
  // A seconds field of 30 or 31 reads as 60 or 62 and is clamped to 59, which the rebuild below
  // stores halved as 29, that is 58 seconds.
  clamp(second, 0, 59);
  clamp(year, 1980, 2099);
  clamp(month, 1, 12);
  clamp(day, 1, 31);
  if (!clamped) return v;
  const std::uint32_t t = (hour << 11) | (minute << 5) | (second / 2);
  const std::uint32_t d = ((year - 1980) << 9) | (month << 5) | day;
  return (d << 16) | t;
}

// Splits the value as GoodTimeStamp does but clamps nothing, so a month or day field of 0 fails
// the date encoding; result is written only when both the date and the time encode.
bool DosToDateTime(std::uint32_t v, host::TDateTime& result) {
  const int time = static_cast<int>(v & 0xFFFF), date = static_cast<int>(v >> 16);
  host::TDateTime d = 0, t = 0;
  if (!host::TryEncodeDate(1980 + (date >> 9), (date >> 5) & 15, date & 31, d)) return false;
  if (!host::TryEncodeTime(time >> 11, (time >> 5) & 63, (time & 31) * 2, 0, t)) return false;
  result = d + t;
  return true;
}

namespace {

// Unicode values for bytes 0x80 to 0xFF, indexed by the byte minus 0x80; bytes below 0x80 never
// reach it.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

namespace {

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // n counts the continuation bytes that a lead byte announces: 0 for ASCII, 1 for 110xxxxx, 2
    // for 1110xxxx and 3 for 11110xxx, while 9 marks a byte that cannot lead, such as a lone
    // continuation byte.
    size_t n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 9;
    // Leads 0xC0 and 0xC1 are refused, and so is a sequence that would run past the end: for the
    // single byte "\xC3", 0 + 1 >= 1 rejects it. An empty string passes.
    if (n == 9 || (n == 1 && c < 0xC2) || i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

// Archivers on Unix (host 3) and macOS (host 19) store names in the bytes
// of the file system, which is UTF-8 there, without setting flag bit 11
// (Info-ZIP's zip does this). Reading such a name as code page 437 turned
// "été.txt" into "??t??.txt".
bool UnixUtf8Name(std::string_view raw, std::uint16_t madeBy) {
  // The host is the high byte of "version made by", so 0x031E gives 3.
  const int host = madeBy >> 8;
  return (host == 3 || host == 19) && IsValidUtf8(raw);
}

}  // namespace

AnsiString ConvertEntryName(std::string_view raw, std::uint16_t flags, std::uint16_t madeBy) {
  // No file system takes a NUL in a name, and every system call would read
  // the path only up to it: the name ends there, so that what the checks on
  // the path see is what the file system sees.
  raw = raw.substr(0, raw.find('\0'));
  AnsiString name;
  // Flag bit 11 (0x800) marks a UTF-8 name. Local records pass no madeBy, so the default 0 gives
  // host 0, and for them only the flag selects UTF-8.
  if ((flags & 0x800) || UnixUtf8Name(raw, madeBy)) {
    name = host::Utf8ToAnsi(raw);
  } else {
    name.reserve(raw.size());
    for (unsigned char c : raw) {
      if (c < 0x80) {
        name += static_cast<char>(c);
      } else {
        // A high byte goes through the table to Unicode and then to the ANSI code page; a
        // character missing from that page becomes '?'.
        const int a = host::UnicodeToAnsiChar(kCp437High[c - 0x80]);
        name += a < 0 ? '?' : static_cast<char>(a);
      }
    }
  }
  // After this, the backslash is the only separator, which SetNames relies on to split folder from
  // file.
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

// The defaults for an entry built from scratch: the name lengths are zero to match the empty
// names, and no comment is held.
void TZipHeaderInfo::Clear() {
  version_made_by = 20;
  version_needed_to_extract = 20;
  general_purpose_bit_flag = 0;
  compression_method = 8;
  last_mod_file_date_time = 0;
  crc32 = 0xFFFFFFFF;
  compressed_size = uncompressed_size = 0;
  filename_length = extra_field_length = file_comment_length = 0;
  disk_number_start = 0;
  internal_file_attributes = 1;
  external_file_attributes = 32;
  relative_offset = central_offset = 0;
  filename.clear();
  directory.clear();
  filecomment.reset();
  Selected = false;
  FileIsOK = 0;
}

// Only "\" divides a name. A ":" is an ordinary character of a file name
// here ("Dpkg::Compression.3perl.gz", "a:b.txt"): taken for a delimiter, it
// made folders of such names or cut them short. A drive ("C:\...") stays
// in the folder part, where the extraction removes it.
void TZipHeaderInfo::SetNames(std::string_view fullName) {
  // For "docs\a:b.txt" the folder is "docs\", backslash kept, and the file is "a:b.txt"; a name
  // ending in "\" gives an empty file part. filename_length is not touched here, so after the
  // SetFrom methods it still counts the stored bytes, which can differ from the converted name's
  // length.
  const auto cut = fullName.find_last_of('\\');
  if (cut == std::string_view::npos) {
    directory.clear();
    filename = AnsiString(fullName);
  } else {
    directory = AnsiString(fullName.substr(0, cut + 1));
    filename = AnsiString(fullName.substr(cut + 1));
  }
}

void TZipHeaderInfo::SetFromCentral(const central_file_header& h, std::string_view fullName) {
  version_made_by = h.version_made_by;
  version_needed_to_extract = h.version_needed_to_extract;
  general_purpose_bit_flag = h.general_purpose_bit_flag;
  compression_method = h.compression_method;
  // Clamping keeps out-of-range parts out of the entry, though a day such as February 31 still
  // passes and later fails DosToDateTime.
  last_mod_file_date_time = GoodTimeStamp(h.last_mod_file_date_time);
  crc32 = h.crc32;
  compressed_size = h.compressed_size;
  uncompressed_size = h.uncompressed_size;
  filename_length = h.filename_length;
  extra_field_length = h.extra_field_length;
  file_comment_length = h.file_comment_length;
  disk_number_start = h.disk_number_start;
  internal_file_attributes = h.internal_file_attributes;
  external_file_attributes = h.external_file_attributes;
  relative_offset = h.relative_offset_local_header;
  // Stays zero until ReadCentralFromStream stores the record's position after this call returns.
  central_offset = 0;
  SetNames(fullName);
  // The comment is not loaded here; Getfilecomment fetches it from the stream by central_offset.
  filecomment.reset();
  Selected = false;
}

void TZipHeaderInfo::SetFromLocal(const local_file_header& h, std::string_view fullName) {
  // A local record carries no made-by, attributes, comment or disk number, so these are zeroed;
  // ReadLocalFromStream fills in relative_offset afterwards.
  version_made_by = 0;
  version_needed_to_extract = h.version_needed_to_extract;
  general_purpose_bit_flag = h.general_purpose_bit_flag;
  compression_method = h.compression_method;
  last_mod_file_date_time = GoodTimeStamp(h.last_mod_file_date_time);
  crc32 = h.crc32;
  compressed_size = h.compressed_size;
  uncompressed_size = h.uncompressed_size;
  filename_length = h.filename_length;
  extra_field_length = h.extra_field_length;
  file_comment_length = 0;
  disk_number_start = 0;
  internal_file_attributes = 0;
  external_file_attributes = 0;
  relative_offset = central_offset = 0;
  SetNames(fullName);
  filecomment.reset();
  Selected = false;
}

bool TZipHeaderInfo::ReadLocalFromStream(TStream& s) {
  const std::int64_t start = s.GetPosition();
  std::uint8_t buf[LOCAL_HEADER_SIZE];
  // Every failure rewinds to the record's start, so the caller can try another reading at the same
  // place.
  auto fail = [&] {
    s.Seek(start, host::soBeginning);
    return false;
  };
  if (s.Read(buf, LOCAL_HEADER_SIZE) != LOCAL_HEADER_SIZE) return fail();
  const local_file_header h = local_file_header::Parse(buf);
  if (h.signature != LOCAL_FILE_HEADER_SIGNATURE) return fail();
  std::string raw(h.filename_length, '\0');
  // On success the stream is left after the name, at the extra field, which is not skipped: the
  // data still lies extra_field_length bytes further on.
  if (h.filename_length && s.Read(raw.data(), h.filename_length) != h.filename_length) return fail();
  SetFromLocal(h, ConvertEntryName(raw, h.general_purpose_bit_flag));
  // The position is kept as 32 bits, the width of the central record's offset field.
  relative_offset = static_cast<std::uint32_t>(start);
  return true;
}

// The stream is passed by reference so that a disk change made by newDisk reaches the caller.
bool TZipHeaderInfo::ReadCentralFromStream(TStream*& s, const TNewDiskEvent& newDisk, TObject* handlerOwner) {
  const std::int64_t start = s->GetPosition();
  std::uint8_t buf[CENTRAL_HEADER_SIZE];
  TStream* original = s;
  auto fail = [&] {
    // Once newDisk has replaced the stream, start belongs to the previous disk, so no rewind is
    // tried.
    if (s == original) s->Seek(start, host::soBeginning);
    return false;
  };
  std::int32_t got = s->Read(buf, CENTRAL_HEADER_SIZE);
  // A negative count from Read is taken as nothing read.
  if (got < 0) got = 0;
  // A short read asks for the next disk only when nothing was read or the bytes read begin with
  // the central signature: 10 bytes starting with it lead to a 36-byte read on the next disk,
  // while 10 bytes with another start fail. Without newDisk, any short read fails.
  if (got < CENTRAL_HEADER_SIZE && newDisk &&
      (got == 0 || (got >= 4 && GetU32(buf) == CENTRAL_FILE_HEADER_SIGNATURE))) {
    // The record continues on the next disk of the set.
    newDisk(handlerOwner, s);
    // The callback may leave the stream null, which ends the read without a rewind.
    if (!s) return false;
    const std::int32_t more = s->Read(buf + got, CENTRAL_HEADER_SIZE - got);
    if (more > 0) got += more;
  }
  if (got != CENTRAL_HEADER_SIZE) return fail();
  const central_file_header h = central_file_header::Parse(buf);
  if (h.signature != CENTRAL_FILE_HEADER_SIGNATURE) return fail();
  std::string raw(h.filename_length, '\0');
  if (h.filename_length && s->Read(raw.data(), h.filename_length) != h.filename_length) return fail();
  // The extra field and comment are skipped, so the stream stands at the next record.
  if (h.extra_field_length || h.file_comment_length)
    s->Seek(std::int64_t(h.extra_field_length) + h.file_comment_length, host::soCurrent);
  SetFromCentral(h, ConvertEntryName(raw, h.general_purpose_bit_flag, h.version_made_by));
  // start is where the record began, on the earlier disk when the record continued on the next
  // one.
  central_offset = static_cast<std::uint32_t>(start);
  return true;
}

// Reads the comment from the stream each time, never from filecomment, and moves the stream. The
// record is read again at central_offset for its own name and extra lengths, since Setfilename may
// have changed the entry's filename_length. A short read returns what arrived, which may be empty
// text rather than nullopt.
std::optional<AnsiString> TZipHeaderInfo::Getfilecomment(TStream& s) const {
  if (!file_comment_length) return std::nullopt;
  std::uint8_t buf[CENTRAL_HEADER_SIZE];
  s.Seek(central_offset, host::soBeginning);
  if (s.Read(buf, CENTRAL_HEADER_SIZE) != CENTRAL_HEADER_SIZE) return std::nullopt;
  const central_file_header h = central_file_header::Parse(buf);
  if (h.signature != CENTRAL_FILE_HEADER_SIGNATURE) return std::nullopt;
  s.Seek(std::int64_t(h.filename_length) + h.extra_field_length, host::soCurrent);
  AnsiString text(h.file_comment_length, '\0');
  const std::int32_t got = s.Read(text.data(), h.file_comment_length);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

void TZipHeaderInfo::SetFileComment(const std::optional<AnsiString>& text) {
  filecomment = text;
  // The length is capped at 65,535, the field's range; an engaged empty text gives length 0 while
  // filecomment stays set.
  file_comment_length = text ? static_cast<std::uint16_t>(std::min<size_t>(text->size(), 0xFFFF)) : 0;
}

void TZipHeaderInfo::Setfilename(const AnsiString& name) {
  // An unchanged name returns before the length is recomputed, so the stored byte count survives.
  if (name == filename) return;
  filename = name;
  // The byte count of folder plus file as held: "docs\" and "a.txt" give 10. The cast keeps only
  // the low 16 bits.
  filename_length = static_cast<std::uint16_t>(directory.size() + filename.size());
}

void TZipHeaderInfo::Setdirectory(const AnsiString& dir) {
  AnsiString d = dir;
  // "docs" becomes "docs\" so that folder and file join without a separator; an empty folder stays
  // empty.
  if (!d.empty() && d.back() != '\\') d += '\\';
  if (d == directory) return;
  directory = d;
  filename_length = static_cast<std::uint16_t>(directory.size() + filename.size());
}

void TZipHeaderInfo::SetDateTime(host::TDateTime dt) {
  // No clamping is done here, unlike in the readers.
  last_mod_file_date_time = static_cast<std::uint32_t>(host::DateTimeToFileDate(dt));
}

void TZipHeaderInfo::Assign(host::TPersistent* source) {
  // A TZipHeaderInfo source copies itself in through its AssignTo; any other source goes to the
  // base class.
  if (auto* src = dynamic_cast<TZipHeaderInfo*>(source)) {
    src->AssignTo(this);
    return;
  }
  host::TPersistent::Assign(source);
}

void TZipHeaderInfo::AssignTo(host::TPersistent* dest) {
  auto* d = dynamic_cast<TZipHeaderInfo*>(dest);
  if (!d) {
    host::TPersistent::AssignTo(dest);
    return;
  }
  d->version_made_by = version_made_by;
  d->version_needed_to_extract = version_needed_to_extract;
  d->general_purpose_bit_flag = general_purpose_bit_flag;
  d->compression_method = compression_method;
  d->last_mod_file_date_time = last_mod_file_date_time;
  d->crc32 = crc32;
  d->compressed_size = compressed_size;
  d->uncompressed_size = uncompressed_size;
  d->extra_field_length = extra_field_length;
  d->disk_number_start = disk_number_start;
  d->internal_file_attributes = internal_file_attributes;
  d->external_file_attributes = external_file_attributes;
  d->relative_offset = relative_offset;
  d->central_offset = central_offset;
  // The setters recompute filename_length, or skip that when the names already match, so the
  // source's count is copied afterwards to make the copy agree with the source in both cases.
  d->Setdirectory(directory);
  d->Setfilename(filename);
  d->filename_length = filename_length;
  d->file_comment_length = file_comment_length;
  // TOptionalText's copy assignment gives the copy its own string.
  d->filecomment = filecomment;
  d->Selected = Selected;
  d->FileIsOK = FileIsOK;
}

void TEndCentral::Clear() {
  signature = END_OF_CENTRAL_DIR_SIGNATURE;
  this_disk = start_central_dir = num_entries_this_disk = num_entries = 0;
  size_central_dir = offset_central_dir = 0;
  zip_comment_length = 0;
  ZipComment.reset();
  ZipCommentPos = 0;
  Modified = false;
  Zip64 = false;
}

// The signature is not taken from the record, and the comment's position and text are reset for
// ReadFromStream to set.
void TEndCentral::SetFromEndCentral(const end_of_central& r) {
  this_disk = r.this_disk;
  start_central_dir = r.start_central_dir;
  num_entries_this_disk = r.num_entries_this_disk;
  num_entries = r.num_entries;
  size_central_dir = r.size_central_dir;
  offset_central_dir = r.offset_central_dir;
  zip_comment_length = r.zip_comment_length;
  ZipCommentPos = 0;
  ZipComment.reset();
  Zip64 = false;
}

// The end record is searched from the end of the archive, and the first
// hit from the end wins, as with unzip and Python's zipfile. The search
// covers a record followed by the longest comment the format allows (22 +
// 65,535 bytes); a shorter tail made archives with a comment above 65,506
// bytes "Incomplete".
bool TEndCentral::ReadFromStream(TStream& s) {
  // The window covers the end record plus the longest comment, or the whole file when that is
  // shorter: a 1,000,000-byte file is read from 934,443 for 65,557 bytes.
  const std::int64_t size = s.GetSize();
  if (size < END_CENTRAL_SIZE) return false;
  const std::int64_t window = std::min<std::int64_t>(size, END_CENTRAL_SIZE + 0xFFFF);
  std::vector<std::uint8_t> buf(static_cast<size_t>(window));
  s.Seek(size - window, host::soBeginning);
  if (s.Read(buf.data(), static_cast<std::int32_t>(window)) != window) return false;
  const std::int64_t base = size - window;
  std::int64_t found = -1;
  // The scan starts 22 bytes before the buffer's end, so a whole record fits after any hit, and
  // moves toward the start. The byte 0x50 is the signature's first byte in file order, and
  // checking it screens positions before the four-byte read.
  for (std::int64_t i = window - END_CENTRAL_SIZE; i >= 0 && found < 0; i--)
    if (buf[static_cast<size_t>(i)] == 0x50 && GetU32(&buf[static_cast<size_t>(i)]) == END_OF_CENTRAL_DIR_SIGNATURE)
      found = i;
  if (found < 0) return false;
  SetFromEndCentral(end_of_central::Parse(&buf[static_cast<size_t>(found)]));
  // found >= 20 keeps the look 20 bytes back inside the buffer.
  Zip64 = offset_central_dir == 0xFFFFFFFF || size_central_dir == 0xFFFFFFFF ||
          (found >= 20 && GetU32(&buf[static_cast<size_t>(found - 20)]) == 0x07064B50);
  // The comment follows the record; counting it back from the end would read
  // junk appended after the archive instead.
  ZipCommentPos = static_cast<std::uint32_t>(size - zip_comment_length);
  // A record at 1,000 with a 10-byte comment in a 1,100-byte file gives 1,022, and the 68 bytes
  // after the comment are ignored. A length that would run past the end, such as 20 from a record
  // at 1,090, falls back to size minus length, 1,080.
  if (base + found + END_CENTRAL_SIZE + zip_comment_length <= size)
    ZipCommentPos = static_cast<std::uint32_t>(base + found + END_CENTRAL_SIZE);
  return true;
}

std::optional<AnsiString> TEndCentral::GetZipComment(TStream& s) const {
  // A comment set through SetNewZipComment wins over the stream; otherwise the text is read at
  // ZipCommentPos, moving the stream, and a short read returns what arrived.
  if (ZipComment) return ZipComment;
  if (!zip_comment_length) return std::nullopt;
  AnsiString text(zip_comment_length, '\0');
  s.Seek(ZipCommentPos, host::soBeginning);
  const std::int32_t got = s.Read(text.data(), zip_comment_length);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

void TEndCentral::SetNewZipComment(const AnsiString& text) {
  // Empty text clears the held comment, and with the length at 0 GetZipComment then returns
  // nullopt.
  if (text.empty())
    ZipComment.reset();
  else
    ZipComment = text;
  // Capped at 65,535 bytes, the field's range.
  zip_comment_length = static_cast<std::uint16_t>(std::min<size_t>(text.size(), 0xFFFF));
}

void TEndCentral::Assign(host::TPersistent* source) {
  if (auto* src = dynamic_cast<TEndCentral*>(source)) {
    src->AssignTo(this);
    return;
  }
  host::TPersistent::Assign(source);
}

// Copies the record fields and the comment but not signature, Modified or Zip64, which keep the
// destination's values.
void TEndCentral::AssignTo(host::TPersistent* dest) {
  auto* d = dynamic_cast<TEndCentral*>(dest);
  if (!d) {
    host::TPersistent::AssignTo(dest);
    return;
  }
  d->this_disk = this_disk;
  d->start_central_dir = start_central_dir;
  d->num_entries_this_disk = num_entries_this_disk;
  d->num_entries = num_entries;
  d->size_central_dir = size_central_dir;
  d->offset_central_dir = offset_central_dir;
  d->zip_comment_length = zip_comment_length;
  d->ZipComment = ZipComment;
  d->ZipCommentPos = ZipCommentPos;
}

namespace {

int CompareAscii(const AnsiString& a, const AnsiString& b) { return host::CompareText(a, b); }

int Rate(const TZipHeaderInfo* e) {
  if (e->uncompressed_size == 0) return 0;
  // A percentage rounded half up by doubling: 1 compressed byte of 3 gives 200 / 3 = 66, then (66
  // + 1) / 2 = 33. The 64-bit product keeps compressed_size * 200 from overflowing; empty entries
  // rate 0, and growth above 100 is capped.
  const std::uint64_t r = (std::uint64_t(e->compressed_size) * 200 / e->uncompressed_size + 1) / 2;
  return static_cast<int>(std::min<std::uint64_t>(r, 100));
}

}  // namespace

int TSortedZip::Compare(TObject* a0, TObject* b0) const {
  auto* a = static_cast<TZipHeaderInfo*>(a0);
  auto* b = static_cast<TZipHeaderInfo*>(b0);
  switch (SortMode) {
    case ByName: return CompareAscii(a->directory + a->filename, b->directory + b->filename);
    case ByFileName: return CompareAscii(a->filename, b->filename);
    case ByDirectoryName: return CompareAscii(a->directory, b->directory);
    // The date and size modes never answer 0, since equal values give -1, so a sorted insert never
    // finds two entries equal there. Dates that do not decode count as 0. Newer dates, larger
    // sizes and higher rates sort first.
    case ByDate: {
      host::TDateTime da = 0, db = 0;
      if (!DosToDateTime(a->last_mod_file_date_time, da)) da = 0;
      if (!DosToDateTime(b->last_mod_file_date_time, db)) db = 0;
      return db > da ? 1 : -1;
    }
    case ByCompressedSize: return b->compressed_size > a->compressed_size ? 1 : -1;
    case ByUnCompressedSize: return b->uncompressed_size > a->uncompressed_size ? 1 : -1;
    case ByRate: return Rate(b) - Rate(a);
    case ByNone:
    default: {
      // Entries sort by disk, then by the local record's offset, compared as signed 32-bit values.
      const int d = int(a->disk_number_start) - int(b->disk_number_start);
      if (d) return d;
      const auto ra = static_cast<std::int32_t>(a->relative_offset), rb = static_cast<std::int32_t>(b->relative_offset);
      return ra > rb ? 1 : ra == rb ? 0 : -1;
    }
  }
}

}  // namespace zip
