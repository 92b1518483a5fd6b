// The component: properties, opening and closing, and reading the directory.
#include "zip/ZWKUnZip.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/rtl/files.h"
#include "zip/zipinflate.h"
#include "zip/ziputil.h"

namespace zip {

namespace {
const char* const kFilter = "Zip Files (*.ZIP)|*.zip|SFX Files (*.EXE)|*.exe|Jar Files (*.JAR)|*.jar|All Files (*.*)|*.*";
}

TZWKUnZip::TZWKUnZip(host::TComponent* owner) : host::TComponent(owner) {}

TZWKUnZip::~TZWKUnZip() {
  try {
    ClearZip();
  } catch (...) {
  }
}

void TZWKUnZip::Create() {
  host::TComponent::Create();
  FFilesList = std::make_unique<host::TStringList>();
  FWorking = std::make_unique<TZipHeaderInfo>();
  FEndCentral = std::make_unique<TEndCentral>();
  if (!(ComponentState & host::csDesigning))
    OnGetNextDisk = [this](TObject* sender, int nextDisk, AnsiString& fName) { DefaultGetNextDisk(sender, nextDisk, fName); };
}

void TZWKUnZip::Loaded() {
  host::TComponent::Loaded();
  FThisVersion = 218;
}

TZipBoxAnswer TZWKUnZip::Box(const AnsiString& text, const AnsiString& caption, TZipBoxButtons buttons) {
  FLastMessage = text;
  if (UI.MessageBox) return UI.MessageBox(text, caption, buttons);
  return buttons == zbYesNo ? zaNo : buttons == zbOkCancel ? zaCancel : zaOk;
}

void TZWKUnZip::ProcessMessages() {
  if (DoProcessMessages && UI.ProcessMessages) UI.ProcessMessages();
}

// A cancel is honoured whether or not the message loop runs: a handler of a
// progress event may ask for it too.
void TZWKUnZip::CheckCancel() {
  if (FCancel) {
    FCancel = false;
    throw EUserCanceled("User Aborted Operation");
  }
}

// Archive paths are compared as this file system compares them: "Book.epub"
// after "book.epub" is another file and is read anew.
void TZWKUnZip::SetZipName(const AnsiString& name) {
  if (ComponentState & host::csDesigning) {
    FZipName = name;
    return;
  }
  if (name == FZipName) return;
  AnsiString chosen = name;
  if (!name.empty() && name.back() == '?') {
    AnsiString dir = host::ExtractFilePath(name.substr(0, name.size() - 1));
    if (dir.empty() || !host::DirectoryExists(dir)) dir = "C:\\";
    AnsiString file;
    if (!UI.OpenFile || !UI.OpenFile(file, "Open a Zip File", kFilter, dir))
      throw EUserCanceled("User canceled setting zip file name.");
    chosen = file;
  }
  ClearZip();
  FZipName = chosen;
}

void TZWKUnZip::SetArchiveStream(host::TStream* stream) {
  if (!stream && FCallerStream) {
    FArchive = nullptr;  // handed back to the caller, not freed
    FCallerStream = false;
  }
  ClearZip();
  if (stream) {
    FArchive = stream;
    FCallerStream = true;
    KeepZipOpen = true;
  }
}

void TZWKUnZip::SetDestDir(const AnsiString& folder) {
  AnsiString f = folder;
  if (f == "?") {
    AnsiString start = FDestDir;
    if (!host::DirectoryExists(start + "/")) start = host::GetCurrentDir();
    if (!UI.SelectDirectory || !UI.SelectDirectory(start)) throw EUserCanceled("User canceled Set Desination Directory");
    f = start;
  }
  if (f.size() > 1 && host::IsDelimiterChar(f.back())) f.pop_back();
  FDestDir = f;
}

void TZWKUnZip::SetRootDir(const AnsiString& folder) {
  FRootDir = folder;
  if (!FRootDir.empty() && !host::IsDelimiterChar(FRootDir.back())) FRootDir += '\\';
}

int TZWKUnZip::Count() const { return FIsLean ? static_cast<int>(FLean.size()) : FMaster ? FMaster->Count() : 0; }

TZipHeaderInfo& TZWKUnZip::Entry(int index) const {
  if (FIsLean && !FSortedView) {
    if (index < 0 || index >= static_cast<int>(FLean.size()))
      throw host::EListError(host::Format("Index %d is out of range", {index}));
    auto self = const_cast<TZWKUnZip*>(this);
    if (const auto it = FLoaded.find(index); it != FLoaded.end()) return *it->second;
    auto e = std::make_unique<TZipHeaderInfo>();
    self->ReadLeanEntry(index, *e);
    return *self->FLoaded.emplace(index, std::move(e)).first->second;
  }
  const TSortedZip* view = FSortedView ? FSortedView.get() : FMaster.get();
  if (!view || index < 0 || index >= view->Count())
    throw host::EListError(host::Format("Index %d is out of range", {index}));
  return *view->Entry(index);
}

const TZipHeaderInfo& TZWKUnZip::Look(int index) const {
  if (!FIsLean || FSortedView || FLoaded.count(index)) return Entry(index);
  if (index < 0 || index >= static_cast<int>(FLean.size()))
    throw host::EListError(host::Format("Index %d is out of range", {index}));
  auto self = const_cast<TZWKUnZip*>(this);
  if (!FLooked) self->FLooked = std::make_unique<TZipHeaderInfo>();
  self->ReadLeanEntry(index, *FLooked);
  return *FLooked;
}

void TZWKUnZip::LoadEntry(int index, TZipHeaderInfo& into) {
  if (FIsLean && !FSortedView && !FLoaded.count(index)) {
    if (index < 0 || index >= static_cast<int>(FLean.size()))
      throw host::EListError(host::Format("Index %d is out of range", {index}));
    ReadLeanEntry(index, into);
    return;
  }
  into.Assign(&Entry(index));
}

bool TZWKUnZip::IsSelected(int index) {
  if (FIsLean && !FSortedView && !FLoaded.count(index)) return FLean.at(static_cast<std::size_t>(index)).Selected;
  return Entry(index).Selected;
}

void TZWKUnZip::SetSelected(int index, bool selected) {
  if (FIsLean && !FSortedView) {
    FLean.at(static_cast<std::size_t>(index)).Selected = selected;
    if (const auto it = FLoaded.find(index); it != FLoaded.end()) it->second->Selected = selected;
    return;
  }
  Entry(index).Selected = selected;
}

// The bytes of the central directory from at on, read a piece at a time
// beside the archive's own reading (whose place is kept): a run reads the
// records in order while it reads the data elsewhere.
const std::uint8_t* TZWKUnZip::DirectoryBytes(std::uint32_t at, std::uint32_t length) {
  if (FDirWindowAt >= 0 && at >= FDirWindowAt && std::int64_t(at) + length <= FDirWindowAt + std::int64_t(FDirWindow.size()))
    return FDirWindow.data() + (at - FDirWindowAt);
  FDirWindowAt = -1;
  FDirWindow.resize(std::max<std::uint32_t>(length, 1 << 16));
  const std::int64_t back = FArchive->GetPosition();
  FArchive->Seek(at, host::soBeginning);
  const std::int32_t got = FArchive->Read(FDirWindow.data(), static_cast<std::int32_t>(FDirWindow.size()));
  FArchive->Seek(back, host::soBeginning);
  if (got < 0 || static_cast<std::uint32_t>(got) < length)
    throw EBadZipFile("The central directory can no longer be read");
  FDirWindow.resize(static_cast<std::size_t>(got));
  FDirWindowAt = at;
  return FDirWindow.data();
}

// An entry of a lean directory, read again from its central record as the
// first reading took it. The archive is opened for it when closed; one that
// changed since its directory was read is not read from.
void TZWKUnZip::ReadLeanEntry(int index, TZipHeaderInfo& into) {
  const TLeanEntry& lean = FLean[static_cast<std::size_t>(index)];
  const bool opened = !FArchive;
  if (opened) {
    if (FHaveDate && host::FileAge(FZipName) != FArchiveDate)
      throw EBadZipFile("The archive changed since its directory was read");
    OpenArchiveFile();
  }
  struct TCloseAgain {
    TZWKUnZip& Z;
    bool Opened;
    ~TCloseAgain() {
      if (Opened) Z.CloseZip();
    }
  } closeAgain{*this, opened};
  const std::uint8_t* p = DirectoryBytes(lean.Central, CENTRAL_HEADER_SIZE);
  const central_file_header h = central_file_header::Parse(p);
  if (h.signature != CENTRAL_FILE_HEADER_SIGNATURE) throw EBadZipFile("The central directory can no longer be read");
  p = DirectoryBytes(lean.Central, CENTRAL_HEADER_SIZE + std::uint32_t(h.filename_length));
  const std::string_view raw(reinterpret_cast<const char*>(p) + CENTRAL_HEADER_SIZE, h.filename_length);
  into.SetFromCentral(h, ConvertEntryName(raw, h.general_purpose_bit_flag, h.version_made_by));
  into.central_offset = lean.Central;
  into.Selected = lean.Selected;
  into.FileIsOK = lean.FileIsOK;
}

void TZWKUnZip::ReadZip() {
  FCancel = false;
  try {
    OpenZip();
  } catch (...) {
    CloseZip();
    FCancel = false;
    throw;
  }
  CloseZip();
}

void TZWKUnZip::OpenArchiveFile() {
  FArchive = new TLFNFileStream(FZipName, host::fmOpenRead | host::fmShareDenyWrite);
}

void TZWKUnZip::OpenZip() {
  if (!FArchive) {
    if (FZipName.empty()) throw EBadZipFile("Not a valid zip file!");
    OpenArchiveFile();
  }
  bool read = !FMaster && !FIsLean;
  if (!read && !FCallerStream) read = !FHaveDate || host::FileAge(FZipName) != FArchiveDate;
  if (read) GetFileInfo();
}

void TZWKUnZip::CloseZip() {
  if (KeepZipOpen) return;
  if (FArchive && !FCallerStream) {
    delete FArchive;
    FArchive = nullptr;
  }
}

void TZWKUnZip::ClearZip() {
  if (FArchive) {
    delete FArchive;
    FArchive = nullptr;
  }
  FSortedView.reset();
  FMaster.reset();
  DropLean();
  FSpansChecked = false;
  FSpanStarts.clear();
  FRecordsExpected = FRecordsFound = 0;
  if (FEndCentral) FEndCentral->Clear();
  FRebuilt = false;
  FHaveDate = false;
  FArchiveDate = -1;
  FNumDisks = 1;
  FMultiMode = mmNone;
  FCurrentDisk = 0;
  if (!FCallerStream) FZipName.clear();
  FCallerStream = false;
}

void TZWKUnZip::Sort(TZipSortMode mode) {
  FSortedView.reset();
  SortMode = mode;
  if (mode == ByNone || (!FMaster && !FIsLean)) return;
  auto view = std::make_unique<TSortedZip>(host::dupAccept);
  view->OwnsObjects = false;
  view->SortMode = mode;
  // A lean directory is sorted on its entry objects, made here for all.
  for (int i = 0; i < Count(); i++) view->AddObject(FIsLean ? &Entry(i) : FMaster->Get(i));
  FSortedView = std::move(view);
}

void TZWKUnZip::DefaultGetNextDisk(TObject*, int nextDisk, AnsiString& fName) {
  if (FMultiMode == mmSpan) {
    if (UI.SetBusyCursor) UI.SetBusyCursor(false);
    const AnsiString text = "Please insert disk " + host::IntToStr(nextDisk) + " of the multi-disk set.";
    if (Box(text, "", zbOkCancel) == zaCancel) fName.clear();
    if (UI.SetBusyCursor) UI.SetBusyCursor(true);
    return;
  }
  fName = host::ChangeFileExt(fName, host::Format(".%3.3d", {nextDisk}));
}

// Asks for a part until it exists. A handler that names the same missing
// file twice (the default one always does) will not produce it by asking
// again, so that ends the asking instead of looping for ever.
host::TStream* TZWKUnZip::SwapDisk(int disk) {
  // A caller's stream has no other parts to change to (and stays owned here).
  if (FCallerStream) throw EFatalUnzipError("Premature end of file reached");
  delete FArchive;
  FArchive = nullptr;
  AnsiString name = FZipName, lastMissing;
  for (;;) {
    if (OnGetNextDisk)
      OnGetNextDisk(this, disk, name);
    else
      name.clear();
    if (name.empty()) throw EUserCanceled("User canceled loading new disk.");
    if (host::FileExists(name)) break;
    if (name == lastMissing)
      throw EFatalUnzipError(host::Format("Disk %d of the multi-disk set is missing (%s)", {disk, name}));
    lastMissing = name;
  }
  FArchive = new TLFNFileStream(name, host::fmOpenRead);
  FCallerStream = false;
  FCurrentDisk = disk - 1;
  FArchiveDate = host::FileAge(name);
  FZipName = name;
  return FArchive;
}

// Past the last part there is nothing to change to: the stream stays, and
// the record that ran off its end is simply not read.
void TZWKUnZip::NewDiskEvent(TObject*, host::TStream*& s) {
  if (FCurrentDisk + 1 >= FNumDisks) return;
  s = SwapDisk(FCurrentDisk + 2);
}

namespace {

// The entry list holds at most this many entries.
constexpr int kMaxEntries = 0xFFFE;

AnsiString TooManyEntries(int n, bool atLeast) {
  return host::Format("The archive holds %s%d entries, more than the %d this reader can hold",
                      {atLeast ? "at least " : "", n, kMaxEntries});
}

std::int64_t FindSignature(host::TStream& s, std::int64_t from, const std::function<void()>& every10K) {
  std::vector<std::uint8_t> buf(65536 + 3);
  std::int64_t pos = from;
  std::int64_t sinceCheck = 0;
  s.Seek(from, host::soBeginning);
  std::size_t carry = 0;
  for (;;) {
    const std::int32_t got = s.Read(buf.data() + carry, 65536);
    if (got <= 0) return -1;
    const std::size_t n = carry + static_cast<std::size_t>(got);
    for (std::size_t i = 0; i + 4 <= n; i++) {
      if (buf[i] == 0x50 && GetU32(&buf[i]) == LOCAL_FILE_HEADER_SIGNATURE) return pos + static_cast<std::int64_t>(i);
      if (++sinceCheck >= 10240) {
        sinceCheck = 0;
        every10K();
      }
    }
    const std::size_t keep = std::min<std::size_t>(3, n);
    std::memmove(buf.data(), buf.data() + n - keep, keep);
    pos += static_cast<std::int64_t>(n - keep);
    carry = keep;
  }
}

// True where the archive ends or the next record begins.
bool RecordFollows(host::TStream& s, std::int64_t pos) {
  if (pos == s.GetSize()) return true;
  std::uint8_t sig[4];
  s.Seek(pos, host::soBeginning);
  if (s.Read(sig, 4) != 4) return false;
  const std::uint32_t v = GetU32(sig);
  return v == LOCAL_FILE_HEADER_SIGNATURE || v == CENTRAL_FILE_HEADER_SIGNATURE || v == END_OF_CENTRAL_DIR_SIGNATURE ||
         v == 0x06064B50 || v == 0x07064B50 || v == 0x08074B50;
}

// After data written without known sizes (flag bit 3) the sizes follow in a
// data descriptor: 12 bytes, 16 with its optional signature, 24 with 64-bit
// sizes. Its compressed size must equal the distance from the data start,
// which tells a real descriptor from the same bytes inside compressed data.
// The 24-byte form also reads as a 16-byte one (the high half of its
// compressed size taken for the uncompressed size); the record after it
// tells them apart.
bool FindDescriptor(host::TStream& s, std::int64_t dataStart, TZipHeaderInfo& e, std::int64_t& next) {
  const std::int64_t size = s.GetSize();
  std::vector<std::uint8_t> buf;
  // Small steps first: most entries are small, and reading far ahead for
  // each of many entries would read the archive many times over.
  std::int64_t chunk = 1 << 16;
  std::int64_t at = dataStart;
  for (; at < size; at += chunk, chunk = std::min<std::int64_t>(chunk * 2, 1 << 22)) {
    const std::int64_t n = std::min(chunk + 24, size - at);
    buf.resize(static_cast<size_t>(n));
    s.Seek(at, host::soBeginning);
    if (s.Read(buf.data(), static_cast<std::int32_t>(n)) != n) return false;
    for (std::int64_t i = 0; i + 4 <= n && i < chunk; i++) {
      if (buf[static_cast<size_t>(i)] != 0x50) continue;
      const std::uint32_t sig = GetU32(&buf[static_cast<size_t>(i)]);
      const std::int64_t p = at + i;  // a signature position
      std::uint8_t d[24];
      // The candidate's fields mostly lie in the chunk already read; going
      // back to the stream for each would let a run of forged signatures
      // cost a buffer refill apiece.
      auto readAt = [&](std::int64_t q, int len) {
        if (q < dataStart || q + len > size) return false;
        if (q >= at && q + len <= at + n) {
          std::memcpy(d, &buf[static_cast<size_t>(q - at)], static_cast<size_t>(len));
          return true;
        }
        s.Seek(q, host::soBeginning);
        return s.Read(d, len) == len;
      };
      if (sig == 0x08074B50) {
        if (readAt(p + 4, 20) && GetU32(d + 4) == p - dataStart && GetU32(d + 8) == 0 && GetU32(d + 16) == 0 &&
            !RecordFollows(s, p + 16) && RecordFollows(s, p + 24)) {
          e.crc32 = GetU32(d);
          e.compressed_size = GetU32(d + 4);
          e.uncompressed_size = GetU32(d + 12);
          next = p + 24;
          return true;
        }
        if (readAt(p + 4, 12) && GetU32(d + 4) == p - dataStart) {
          e.crc32 = GetU32(d);
          e.compressed_size = GetU32(d + 4);
          e.uncompressed_size = GetU32(d + 8);
          next = p + 16;
          return true;
        }
      } else if (sig == LOCAL_FILE_HEADER_SIGNATURE || sig == CENTRAL_FILE_HEADER_SIGNATURE) {
        if (readAt(p - 12, 12) && GetU32(d + 4) == p - 12 - dataStart) {
          e.crc32 = GetU32(d);
          e.compressed_size = GetU32(d + 4);
          e.uncompressed_size = GetU32(d + 8);
          next = p;
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

void TZWKUnZip::RebuildFromLocalHeaders() {
  if (UI.SetBusyCursor) UI.SetBusyCursor(true);
  struct TCursorBack {
    TZWKUnZip& Z;
    ~TCursorBack() {
      if (Z.UI.SetBusyCursor) Z.UI.SetBusyCursor(false);
    }
  } back{*this};
  FRebuilt = true;
  const std::int64_t from = host::SameText(host::ExtractFileExt(FZipName), ".EXE") ? 14000 : 0;
  const std::int64_t first = FindSignature(*FArchive, from, [this] {
    ProcessMessages();
    CheckCancel();
  });
  if (first < 0) {
    ClearZip();
    throw EBadZipFile("Not a valid zip file!");
  }
  FMaster = std::make_unique<TSortedZip>(host::dupError);
  std::int64_t pos = first;
  const std::int64_t size = FArchive->GetSize();
  for (;;) {
    FArchive->Seek(pos, host::soBeginning);
    auto e = std::make_unique<TZipHeaderInfo>();
    if (!e->ReadLocalFromStream(*FArchive)) break;
    const std::int64_t dataStart = pos + 30 + e->filename_length + e->extra_field_length;
    std::int64_t next = dataStart + e->compressed_size;
    if (e->HasDescriptor()) {
      // Sizes of zero, or the 64-bit marker, were not known while writing.
      if ((e->compressed_size == 0 && e->crc32 == 0) || e->compressed_size == 0xFFFFFFFF) {
        if (!FindDescriptor(*FArchive, dataStart, *e, next)) next = size;
      } else {
        std::uint8_t sig[4] = {};
        FArchive->Seek(next, host::soBeginning);
        const bool withSignature = FArchive->Read(sig, 4) == 4 && GetU32(sig) == 0x08074B50;
        if (!withSignature)
          next += 12;
        else
          next += !RecordFollows(*FArchive, next + 16) && RecordFollows(*FArchive, next + 24) ? 24 : 16;
      }
    }
    if (FMaster->Count() >= kMaxEntries) {
      ClearZip();
      throw EBadZipFile(TooManyEntries(kMaxEntries + 1, true));
    }
    FMaster->AddObject(e.get());
    e.release();
    if (next > size || next <= pos) break;
    pos = next;
  }
  FArchive->Seek(pos, host::soBeginning);
  FEndCentral->this_disk = 0;
  FEndCentral->offset_central_dir = static_cast<std::uint32_t>(pos);
  FEndCentral->num_entries = static_cast<std::uint16_t>(FMaster->Count());
  FCurrentDisk = 0;
}

void TZWKUnZip::DropLean() {
  FIsLean = false;
  FLean = {};
  FLoaded.clear();
  FDirWindow = {};
  FDirWindowAt = -1;
}

void TZWKUnZip::ReadCentralRecords() {
  const bool multi = FEndCentral->this_disk != 0 && !FRebuilt;
  // One part read from its directory for a whole-archive run is held lean,
  // its entries read again from the archive when asked for; a directory
  // read to be looked at (ReadZip), and the entries of a set of parts or of
  // a rebuilt directory, stay objects (kept whatever becomes of the file;
  // records not all at hand in one stream; merged with the local headers').
  const bool lean = FLeanWanted && !multi && !FRebuilt;
  TZipHeaderInfo scratch;
  if (lean) {
    FMaster.reset();
    FIsLean = true;
    FLean.reserve(FEndCentral->num_entries);
  } else if (!FMaster) {
    FMaster = std::make_unique<TSortedZip>(host::dupError);
  }
  TNewDiskEvent newDisk;
  if (multi) newDisk = [this](TObject* sender, host::TStream*& s) { NewDiskEvent(sender, s); };
  // After a rebuild the entries come from the local headers, and a record
  // that is missing loses none of them.
  FRecordsExpected = FRebuilt ? 0 : FEndCentral->num_entries;
  FRecordsFound = 0;
  // Reads one record; false when none could be read.
  auto readOne = [&]() -> bool {
    if (lean) {
      host::TStream* s = FArchive;
      if (!scratch.ReadCentralFromStream(s, newDisk, this)) return false;
      if (scratch.relative_offset == 0xFFFFFFFF) {
        DropEntries();
        throw EBadZipFile("Zip64 archives are not supported");
      }
      FLean.push_back({scratch.central_offset, scratch.relative_offset, scratch.compressed_size,
                       scratch.disk_number_start, 0, 0});
      FRecordsFound++;
      return true;
    }
    auto e = std::make_unique<TZipHeaderInfo>();
    host::TStream* s = FArchive;
    const bool ok = e->ReadCentralFromStream(s, newDisk, this);
    if (s) FArchive = s;
    if (!ok) return false;
    if (FRebuilt) {
      // Merge into the entry the scan found at that place, keeping the
      // scan's offset. Behind a stub that was never accounted for (zip -A)
      // every offset is short by the stub's size; the shift finds them, so
      // that names, attributes and comments come from the central records
      // (a UTF-8 name read from a local header alone came out as code page
      // 437: "café.txt" as "caf??.txt").
      const std::uint32_t stated = e->relative_offset;
      e->relative_offset = static_cast<std::uint32_t>(stated + FRebuildShift);
      int index = 0;
      bool found = FMaster->Search(e.get(), index);
      if (!found && FRebuildShift != 0) {
        e->relative_offset = stated;  // only the directory's own offset was wrong
        found = FMaster->Search(e.get(), index);
      }
      if (found) {
        TZipHeaderInfo* local = FMaster->Entry(index);
        const std::uint32_t offset = local->relative_offset;
        local->Assign(e.get());
        local->relative_offset = offset;
      }
      return true;
    }
    // Sizes and offset left to a zip64 field (as some writers do under a
    // classic end record): every such record names the same impossible
    // place, and all but the first went unmentioned as duplicates of it.
    if (e->relative_offset == 0xFFFFFFFF) {
      DropEntries();
      throw EBadZipFile("Zip64 archives are not supported");
    }
    if (multi && e->HasComment()) {
      const std::int64_t back = FArchive->GetPosition();
      if (back > e->central_offset) e->filecomment = e->Getfilecomment(*FArchive);
      FArchive->Seek(back, host::soBeginning);
    }
    // Added first and let go after: a list that refuses it must not leak it.
    // A second record for a local header already listed raises: merged
    // silently, a hundred records over one header extracted as one file.
    try {
      FMaster->AddObject(e.get());
    } catch (...) {
      DropEntries();
      throw;
    }
    e.release();
    FRecordsFound++;
    return true;
  };
  for (int i = 0; i < FEndCentral->num_entries; i++)
    if (!readOne()) break;
  // An end record counting fewer records than the directory holds left the
  // rest unread and unmentioned; unzip and Python's zipfile read them all.
  // They are read too, and the counts tell the caller.
  if (!FRebuilt && !multi && FRecordsFound >= FEndCentral->num_entries) {
    while (FRecordsFound < kMaxEntries) {
      std::uint8_t sig[4] = {};
      const std::int64_t at = FArchive->GetPosition();
      const bool more = FArchive->Read(sig, 4) == 4 && GetU32(sig) == CENTRAL_FILE_HEADER_SIGNATURE;
      FArchive->Seek(at, host::soBeginning);
      if (!more || !readOne()) break;
    }
  }
  if (!lean) return;
  // The master's order: by disk, then by the local header's offset taken
  // as a signed number, as the entry list compares them; two records over
  // one local header are refused as the list refuses them.
  auto before = [](const TLeanEntry& a, const TLeanEntry& b) {
    return a.Disk != b.Disk ? a.Disk < b.Disk
                            : static_cast<std::int32_t>(a.Local) < static_cast<std::int32_t>(b.Local);
  };
  if (!std::is_sorted(FLean.begin(), FLean.end(), before)) std::sort(FLean.begin(), FLean.end(), before);
  for (std::size_t i = 1; i < FLean.size(); i++)
    if (FLean[i].Disk == FLean[i - 1].Disk && FLean[i].Local == FLean[i - 1].Local) {
      DropEntries();
      throw host::EListError("Duplicate Object index");
    }
  FLean.shrink_to_fit();
}

// What was read of a directory that is then refused is not kept: the next
// operation reads it again and refuses it again, rather than work on part.
void TZWKUnZip::DropEntries() {
  FSortedView.reset();
  FMaster.reset();
  DropLean();
}

void TZWKUnZip::GetFileInfo() {
  if (FCallerStream) {
    FHaveDate = false;
  } else {
    FArchiveDate = host::FileAge(FZipName);
    FHaveDate = true;
  }
  FSortedView.reset();
  FMaster.reset();
  DropLean();
  FRebuilt = false;
  FRebuildShift = 0;
  FRecordsExpected = FRecordsFound = 0;
  FSpansChecked = false;
  FSpanStarts.clear();
  // No end record, but not an incomplete part of a set either.
  if (FArchive->GetSize() == 0) {
    ClearZip();
    throw EBadZipFile("The file is empty (0 bytes): not a zip archive");
  }
  if (FEndCentral->ReadFromStream(*FArchive)) {
    // Half-read, such an archive looked like one entry and success.
    if (FEndCentral->Zip64) {
      ClearZip();
      throw EBadZipFile("Zip64 archives are not supported");
    }
    if (FEndCentral->num_entries > kMaxEntries) {
      const int n = FEndCentral->num_entries;
      ClearZip();
      throw EBadZipFile(TooManyEntries(n, false));
    }
    FCurrentDisk = FEndCentral->this_disk;
    FMultiMode = FEndCentral->this_disk == 0 ? mmNone : mmBlocks;  // no removable drive letters here
    FNumDisks = FEndCentral->this_disk + 1;
    if (FEndCentral->num_entries > 0) {
      if (FMultiMode != mmNone && FEndCentral->start_central_dir != FCurrentDisk)
        SwapDisk(FEndCentral->start_central_dir + 1);
      FArchive->Seek(FEndCentral->offset_central_dir, host::soBeginning);
      std::uint8_t sig[4] = {};
      if (FArchive->Read(sig, 4) == 4 && GetU32(sig) == CENTRAL_FILE_HEADER_SIGNATURE) {
        FArchive->Seek(-4, host::soCurrent);
      } else {
        const std::int64_t stated = FEndCentral->offset_central_dir;
        RebuildFromLocalHeaders();
        FRebuildShift = std::int64_t(FEndCentral->offset_central_dir) - stated;
      }
    }
  } else {
    TIncompleteZipMode mode = IncompleteZipMode;
    if (OnInCompleteZip) OnInCompleteZip(this, mode);
    if (mode == izAssumeMulti) {
      ClearZip();
      throw EIncompleteZip("Incomplete Zip File");
    }
    RebuildFromLocalHeaders();
  }
  ReadCentralRecords();
  const int lastDisk = FEndCentral->this_disk;
  if (FMultiMode != mmNone && !FRebuilt) {
    if (FCurrentDisk != lastDisk) SwapDisk(lastDisk + 1);
    if (FEndCentral->ZipHasComment()) FEndCentral->ZipComment = FEndCentral->GetZipComment(*FArchive);
  }
  FNumDisks = lastDisk + 1;
  FCurrentDisk = lastDisk;
  Sort(SortMode);
}

}  // namespace zip
