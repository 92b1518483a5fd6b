// The epub list's in-process peer: each book's package document read with
// libzip and parsed with expat for its last subject and description.
#include <expat.h>
#include <zip.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The text of the last element named subject or description (any prefix).
struct TOpfFields {
  // Into points at Subject or Description while that element is open, otherwise null; a start tag
  // clears its target, so the last such element wins.
  std::string Subject, Description, *Into = nullptr;
};

// Drops any prefix: "dc:subject" gives "subject"; a name without a colon comes back whole.
const char* LocalName(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

void XMLCALL OpfStart(void* ud, const XML_Char* name, const XML_Char**) {
  auto* f = static_cast<TOpfFields*>(ud);
  const char* local = LocalName(name);
  f->Into = std::strcmp(local, "subject") == 0 ? &f->Subject : std::strcmp(local, "description") == 0 ? &f->Description : nullptr;
  if (f->Into) f->Into->clear();
}
// Any end tag stops collection, so text between elements is not appended.
void XMLCALL OpfEnd(void* ud, const XML_Char*) { static_cast<TOpfFields*>(ud)->Into = nullptr; }
void XMLCALL OpfText(void* ud, const XML_Char* s, int n) {
  auto* f = static_cast<TOpfFields*>(ud);
  if (f->Into) f->Into->append(s, static_cast<std::size_t>(n));
}

// Tries OEBPS/content.opf, then content.opf at the root; false when the book won't open, neither
// name exists, the size is unknown, the read comes up short or expat fails.
bool ReadWithLibzip(const std::string& book, XML_Parser parser, TOpfFields& fields) {
  int err = 0;
  zip_t* z = zip_open(book.c_str(), ZIP_RDONLY, &err);
  if (!z) return false;
  zip_int64_t at = zip_name_locate(z, "OEBPS/content.opf", 0);
  if (at < 0) at = zip_name_locate(z, "content.opf", 0);
  bool ok = false;
  zip_stat_t st;
  if (at >= 0 && zip_stat_index(z, static_cast<zip_uint64_t>(at), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
    std::string opf(st.size, '\0');
    if (zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(at), 0)) {
      ok = zip_fread(f, opf.data(), st.size) == static_cast<zip_int64_t>(st.size);
      zip_fclose(f);
    }
    if (ok) {
      // The parser is reused across books, and a reset clears its handlers and user data, so they
      // are bound again here.
      XML_ParserReset(parser, nullptr);
      fields = TOpfFields();
      XML_SetUserData(parser, &fields);
      XML_SetElementHandler(parser, OpfStart, OpfEnd);
      XML_SetCharacterDataHandler(parser, OpfText);
      ok = XML_Parse(parser, opf.data(), static_cast<int>(opf.size()), 1) == XML_STATUS_OK;
    }
  }
  zip_close(z);
  return ok;
}

}  // namespace

// One parser serves every book; a book counts only when its description text is non-empty.
int CountDescribedWithLibzip(const std::vector<std::string>& books) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  int described = 0;
  for (const std::string& b : books) {
    TOpfFields fields;
    if (ReadWithLibzip(b, parser, fields) && !fields.Description.empty()) ++described;
  }
  XML_ParserFree(parser);
  return described;
}
