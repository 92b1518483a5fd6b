// Documents that cannot be read whole: how each says so. And the encoding
// names a document may declare, read as iconv reads them.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "tests/xml/XmlDump.h"
#include "xml/XmlParse.h"

namespace {

using Lines = std::vector<std::string>;

std::string Iconv(const std::string& in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << from;
  std::string out(in.size() * 4, '\0');
  char* ip = const_cast<char*>(in.data());
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << from;
  iconv_close(cd);
  out.resize(out.size() - ol);
  return out;
}

// Names are matched ignoring case, with the usual aliases: a UTF-8 document
// is translated under any of its names, an 8-bit one is read as it stands.
TEST(XmlEncoding, NamesAndAliasesReadAsIconvReadsThem) {
  const struct {
    const char* Name;
    const char* Canonical;
    const char* Sample;  // UTF-8, written in the declared encoding
  } cases[] = {
      {"utf8", "UTF-8", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},
      {"UTF8", "UTF-8", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"Utf-8", "UTF-8", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"latin1", "ISO-8859-1", "caf\xC3\xA9 \xC3\xBF"},
      {"ISO_8859-1", "ISO-8859-1", "caf\xC3\xA9 \xC3\xBF"},
      {"iso8859-1", "ISO-8859-1", "caf\xC3\xA9 \xC3\xBF"},
      {"windows-1252", "WINDOWS-1252", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},
      {"cp1252", "WINDOWS-1252", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string body = Iconv(c.Sample, c.Name, "UTF-8");
    std::string want = Iconv(body, "CP1252", c.Name);
    xml::TXmlParser p;
    p.LoadFromBuffer("<?xml version=\"1.0\" encoding=\"" + std::string(c.Name) + "\"?><r a=\"" + body + "\">" + body +
                     "</r>");
    p.StartScan();
    ASSERT_TRUE(p.Scan());
    EXPECT_EQ(p.ActiveEncoding, c.Canonical);
    EXPECT_EQ(p.PrologEncoding, c.Name);
    ASSERT_TRUE(p.Scan());
    EXPECT_EQ(p.PartAttributes->Value("a"), want);
    ASSERT_TRUE(p.Scan());
    EXPECT_EQ(p.PartText, want);
  }
}

// An external entity or subset in UTF-16 is refused as a UTF-16 document
// is: not read as bytes, and the scan ends at it, naming the file.
TEST(XmlProblems, Utf16ExternalFilesAreRefused) {
  const struct {
    const char* File;
    const char* External;
    Lines Parts;  // reported before the refusal
  } cases[] = {
      {"utf16-entity.xml", "utf16.ent", {"XML Prolog\t\tversion=\"1.0\"\t", "DTD Declaration\tr\t\t", "Start Tag\tr\t\t"}},
      {"utf16-dtd.xml", "utf16.dtd", {"XML Prolog\t\tversion=\"1.0\"\t"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    xml::TXmlParser p;
    ASSERT_TRUE(p.LoadFromFile(std::string(XML_TEST_DATA "/refused/") + c.File));
    for (int scan = 0; scan < 2; ++scan) {  // a second scan skips the analysed DTD, and stops all the same
      EXPECT_EQ(xmltest::Parts(p), c.Parts);
      EXPECT_EQ(p.Problem, xml::xpUtf16External);
      EXPECT_EQ(p.ProblemText, c.External);
    }
    EXPECT_EQ(p.ProblemMessage(), std::string("line ") + (c.Parts.size() == 3 ? "5" : "2") +
                                      ": the external file \"" + c.External + "\" is UTF-16, which is not read");
  }
}

// One text, CDATA section, PI or attribute value over the limit is refused
// before it is copied; the scan ends there.
TEST(XmlProblems, ValuesOverTheLimitAreRefused) {
  const std::string big(static_cast<size_t>(xml::TXmlParser::MaxValueSize) + 1, 'x');
  const std::string docs[] = {"<r>" + big + "</r>", "<r a=\"" + big + "\"/>", "<r><![CDATA[" + big + "]]></r>",
                              "<?pi " + big + "?><r/>"};
  for (const std::string& doc : docs) {
    SCOPED_TRACE(doc.substr(0, 12));
    xml::TXmlParser p;
    p.SetBuffer(doc.c_str());
    Lines parts = xmltest::Parts(p);
    EXPECT_LE(parts.size(), 1u);
    EXPECT_EQ(p.Problem, xml::xpValueTooLarge);
    EXPECT_EQ(p.ProblemMessage(), "line 1: a text or attribute value larger than 64 MiB");
  }
}

// A bare "&" is read by the reference rules and the scan goes on, but the
// document is no longer XML and the parser notes it; references of every
// kind, declared or not, are no such note.
TEST(XmlProblems, BareAmpersandIsNoted) {
  const struct {
    std::string Doc;
    xml::TXmlProblem Want;
  } cases[] = {
      {"<r>Tom & Jerry</r><e/>", xml::xpBareAmpersand},
      {"<r>Tom & Jerry&apos;s</r><e/>", xml::xpBareAmpersand},
      {"<r a=\"x & y\"/><e/>", xml::xpBareAmpersand},
      {"<r a=\"x &amp; y;\"/><e/>", xml::xpNone},
      {"<r>&amp;&#65;&#x42;&nbsp;&dc:x;</r><e/>", xml::xpNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Doc);
    xml::TXmlParser p;
    p.LoadFromBuffer(c.Doc);
    Lines parts = xmltest::Parts(p);
    EXPECT_EQ(p.Problem, c.Want);
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts.back(), "Empty Tag\te\t\t");  // read to the end
  }
}

}  // namespace
