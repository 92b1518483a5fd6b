// TZWKUnZip: reads a zip archive's directory and extracts its entries to
// files, a stream or memory, with events for every step.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/rtl/classes.h"
#include "zip/zipdir.h"

namespace zip {

using host::Exception;
HOST_EXCEPTION(EBadZipFile, Exception);
HOST_EXCEPTION(EIncompleteZip, Exception);
HOST_EXCEPTION(EFatalUnzipError, Exception);
HOST_EXCEPTION(EUserCanceled, Exception);
HOST_EXCEPTION(EBiggerThanUncompressed, Exception);
HOST_EXCEPTION(EFileNotAllThere, Exception);
HOST_EXCEPTION(EInvalidPassword, Exception);

enum TUZOverwriteMode { Prompt, Always, Never, ifNewer, ifOlder };
enum TIncompleteZipMode { izAssumeMulti, izAssumeBad };
enum TMultiMode { mmNone, mmSpan, mmBlocks };
// The first four are the reasons of old; the others tell apart what was
// once reported as a bad password or a bad CRC: an entry this reader cannot
// decode is not a damaged one.
enum TSkipReason {
  srBadPassword, srNoOverwrite, srFileOpenError, srCreateError,
  srNoPassword,             // encrypted, and no password was given
  srUnknownMethod,          // a compression method the reader does not have (Deflate64, BZip2, LZMA ...)
  srUnsupportedEncryption,  // AES or the strong encryption, not the traditional scheme
  srTooLarge,               // sizes or offset of 4 GiB or more (zip64 fields)
  srNameTaken,              // an earlier entry of this run was written under the same name
  srWrongSize,              // decoded with the right CRC to another size than the archive states
};

using TStartUnzipInfo = std::function<void(TObject* sender, int numFiles, double totalBytes, bool& stopNow)>;
using TFilePercentDone = std::function<void(TObject* sender, int percent)>;
using TTotalPercentDone = std::function<void(TObject* sender, int percent)>;
using TStartUnZipEvent = std::function<void(TObject* sender, int fileIndex, AnsiString& fName, bool& skip)>;
using TEndUnZipEvent = std::function<void(TObject* sender, int fileIndex, const AnsiString& fName)>;
using TPromptForOverwrite = std::function<void(TObject* sender, bool& overWriteIt, int fileIndex, AnsiString& fName)>;
using TSkippingFile = std::function<void(TObject* sender, TSkipReason reason, const AnsiString& fName, int fileIndex)>;
using TBadPassword = std::function<void(TObject* sender, int fileIndex, AnsiString& newPassword)>;
using TBadCRC = std::function<void(TObject* sender, std::uint32_t calcCRC, std::uint32_t storedCRC, int fileIndex)>;
using TIncompleteZip = std::function<void(TObject* sender, TIncompleteZipMode& incompleteMode)>;
using TGetNextDisk = std::function<void(TObject* sender, int nextDisk, AnsiString& fName)>;
using TUnZipComplete = std::function<void(TObject* sender, int fileCount)>;

// The few things the reader asks of a user. The zip library does not link
// the GUI: the host's forms layer (or a test script) fills these in. Unset,
// a box answers its negative button and a dialog counts as cancelled.
enum TZipBoxButtons { zbOk, zbOkCancel, zbYesNo };
enum TZipBoxAnswer { zaOk, zaCancel, zaYes, zaNo };
struct TZipHostUI {
  std::function<TZipBoxAnswer(const AnsiString& text, const AnsiString& caption, TZipBoxButtons buttons)> MessageBox;
  std::function<bool(AnsiString& fileName, const AnsiString& title, const AnsiString& filter, const AnsiString& initialDir)>
      OpenFile;
  std::function<bool(AnsiString& folder)> SelectDirectory;
  std::function<void()> ProcessMessages;
  std::function<void(bool busy)> SetBusyCursor;
};

class TInflater;
struct TUnzipRun;

class TZWKUnZip : public host::TComponent {
public:
  explicit TZWKUnZip(host::TComponent* owner);
  ~TZWKUnZip() override;
  void Create() override;
  void Loaded() override;

  // Published properties.
  int ThisVersion() const { return FThisVersion; }
  void SetThisVersion(int) {}
  const AnsiString& ZipName() const { return FZipName; }
  virtual void SetZipName(const AnsiString& name);
  const AnsiString& DestDir() const { return FDestDir; }
  void SetDestDir(const AnsiString& folder);
  const AnsiString& RootDir() const { return FRootDir; }
  void SetRootDir(const AnsiString& folder);
  host::TStringList& FilesList() { return *FFilesList; }
  void SetFilesList(host::TStrings& lines) { FFilesList->Assign(&lines); }
  TZipSortMode SortMode = ByNone;
  bool RecreateDirs = false;
  TUZOverwriteMode OverwriteMode = Prompt;
  bool DoAll = false;
  TIncompleteZipMode IncompleteZipMode = izAssumeMulti;
  bool KeepZipOpen = false;
  bool DoProcessMessages = true;
  bool RetainAttributes = true;
  bool ReplaceReadOnly = false;

  TStartUnzipInfo OnStartUnZipInfo;
  TFilePercentDone OnFilePercentDone;
  TTotalPercentDone OnTotalPercentDone;
  TStartUnZipEvent OnStartUnZip;
  TEndUnZipEvent OnEndUnZip;
  TPromptForOverwrite OnPromptForOverwrite;
  TSkippingFile OnSkippingFile;
  TBadPassword OnBadPassword;
  TBadCRC OnBadCRC;
  TIncompleteZip OnInCompleteZip;
  TGetNextDisk OnGetNextDisk;
  TUnZipComplete OnUnZipComplete;

  AnsiString Password;
  TZipHostUI UI;

  // Operations.
  int UnZip();
  void ReadZip();
  void OpenZip();
  void CloseZip();
  void ClearZip();
  void Sort(TZipSortMode mode);
  void CancelTheOperation() { FCancel = true; }
  int Count() const;
  void SetArchiveStream(host::TStream* stream);
  void DefaultGetNextDisk(TObject* sender, int nextDisk, AnsiString& fName);
  host::TStream* SwapDisk(int disk);
  void NewDiskEvent(TObject* sender, host::TStream*& s);

  virtual bool GetCheckDiskLabels() const { return FCheckDiskLabels; }
  virtual void SetCheckDiskLabels(bool v) { FCheckDiskLabels = v; }
  virtual TMultiMode GetMultiMode() const { return FMultiMode; }
  virtual void SetMultiMode(TMultiMode m) { FMultiMode = m; }
  int NumDisks() const { return FNumDisks; }
  void WriteNumDisks(int n) { FNumDisks = n; }

  // Entry queries, by index into the view (EListError when out of range).
  TZipHeaderInfo& Entry(int index) const;
  // The entry for reading one of its values: in a lean directory it is read
  // afresh and not kept (valid until the next call), where Entry keeps an
  // object for each entry asked for.
  const TZipHeaderInfo& Look(int index) const;
  AnsiString Filename(int index) const { return Look(index).filename; }
  AnsiString Pathname(int index) const { return Look(index).directory; }
  AnsiString FullName(int index) const { return Look(index).FullName(); }
  int CompressMethod(int index) const { return Look(index).compression_method; }
  AnsiString CompressMethodStr(int index) const;
  host::TDateTime DateTime(int index) const;
  std::uint32_t Crc(int index) const { return Look(index).crc32; }
  std::uint32_t CompressedSize(int index) const { return Look(index).compressed_size; }
  std::uint32_t UnCompressedSize(int index) const { return Look(index).uncompressed_size; }
  std::uint32_t ExternalFileAttributes(int index) const { return Look(index).external_file_attributes; }
  bool IsEncrypted(int index) const { return Look(index).IsEncrypted(); }
  bool HasComment(int index) const { return Look(index).HasComment(); }
  int DiskNo(int index) const { return Look(index).disk_number_start + 1; }
  AnsiString FileComment(int index);
  void SetFileComment(int index, const AnsiString& text);
  bool ZipHasComment() const { return FEndCentral->ZipHasComment(); }
  AnsiString ZipComment();
  void SetZipComment(const AnsiString& text);
  bool FileIsOK(int index);
  void ResetFileIsOK(int index) { Entry(index).FileIsOK = 0; }
  std::int64_t ZipSize();
  void FillList(host::TStrings& list);

  // Why the last entry skipped or failed did so, where more is known than
  // its reason or event says: the system's cause of a file that could not be
  // made or written ("no space left on the device"), or the sizes that
  // disagree. Empty otherwise; cleared as each entry starts.
  const AnsiString& FailureCause() const { return FFailureCause; }
  // The central records the end record counts, and how many were read:
  // fewer when the directory ends early (a damaged record, a count above
  // what is there, a name running past the end), more when the directory
  // holds records beyond the count (those are read too). The entries read
  // stand; the caller says what does not match.
  int RecordsExpected() const { return FRecordsExpected; }
  int RecordsFound() const { return FRecordsFound; }

  // Single-entry extraction: the entry named exactly (not a pattern).
  int UnZipToStream(host::TStream& stream, const AnsiString& entryName);
  // A given block must hold bufferSize bytes and is never written past; with
  // none given a block of the entry's size is made (delete[] it).
  int UnZipToBuffer(std::uint8_t*& buffer, const AnsiString& entryName, std::size_t bufferSize = SIZE_MAX);

private:
  friend struct TUnzipRun;
  enum TDestMode { dmFile, dmStream, dmMemory };

  void GetFileInfo();
  // The entry at index of the view copied into into (the working entry of a
  // run), without keeping an object for it in a lean directory.
  void LoadEntry(int index, TZipHeaderInfo& into);
  bool IsSelected(int index);
  void SetSelected(int index, bool selected);
  void ReadLeanEntry(int index, TZipHeaderInfo& into);
  void DropLean();
  const std::uint8_t* DirectoryBytes(std::uint32_t at, std::uint32_t length);
  void RebuildFromLocalHeaders();
  void ReadCentralRecords();
  void DropEntries();
  void CheckSpans();
  std::int64_t DataLimit(const TZipHeaderInfo& e) const;
  void ProcessMessages();
  void CheckCancel();
  void OpenArchiveFile();
  int UnZipFiles();
  TZipBoxAnswer Box(const AnsiString& text, const AnsiString& caption, TZipBoxButtons buttons);

  int FThisVersion = 218;
  AnsiString FZipName, FDestDir, FRootDir;
  std::unique_ptr<host::TStringList> FFilesList;
  std::unique_ptr<TZipHeaderInfo> FWorking;
  std::unique_ptr<TEndCentral> FEndCentral;
  std::unique_ptr<TSortedZip> FMaster;
  std::unique_ptr<TSortedZip> FSortedView;  // null when the master is the view
  // A lean directory: an archive of one part whose central directory is
  // read by a whole-archive run (UnZip, the directory not read before) keeps, per entry, only where its records are and what the
  // overlap check needs (16 bytes; an entry object with its names cost some
  // 140). The rest is read again from the central record when an entry is
  // asked for: by the run into its working entry, by a caller through
  // Entry(), whose object is then kept (FLoaded) for as long as the list.
  struct TLeanEntry {
    std::uint32_t Central, Local, Packed;  // the records' offsets, the compressed size
    std::uint16_t Disk;
    std::uint8_t Selected, FileIsOK;
  };
  bool FIsLean = false;
  bool FLeanWanted = false;  // the directory is being read by a whole-archive run
  std::vector<TLeanEntry> FLean;  // sorted as the master: by disk and local header offset
  std::unordered_map<int, std::unique_ptr<TZipHeaderInfo>> FLoaded;
  std::unique_ptr<TZipHeaderInfo> FLooked;
  std::vector<std::uint8_t> FDirWindow;  // a piece of the central directory as read last
  std::int64_t FDirWindowAt = -1;
  host::TStream* FArchive = nullptr;        // owned
  bool FCallerStream = false;
  int FArchiveDate = -1;
  bool FHaveDate = false;
  int FCurrentDisk = 0;
  int FNumDisks = 1;
  TMultiMode FMultiMode = mmNone;
  bool FCheckDiskLabels = true;
  bool FRebuilt = false;
  std::int64_t FRebuildShift = 0;  // where the local headers really are, against the stated offsets
  bool FCancel = false;
  bool FTesting = false;
  TDestMode FDestMode = dmFile;
  host::TStream* FDestStream = nullptr;
  std::uint8_t** FDestBuffer = nullptr;
  std::size_t FDestBufferSize = 0;
  bool FExactName = false;
  int FOnlyIndex = -1;
  AnsiString FLastMessage;
  AnsiString FFailureCause;
  int FRecordsExpected = 0, FRecordsFound = 0;
  // Where each local header and the central directory start, in archive
  // order, once the entries were found not to overlap.
  std::vector<std::uint64_t> FSpanStarts;
  bool FSpansChecked = false;
  std::unique_ptr<TInflater> FInflater;
};

// True when some component of path below base is a symbolic link: such a
// path is not written through, whatever the link points at.
bool HasLinkOnTheWay(const AnsiString& base, const AnsiString& relative);

}  // namespace zip
