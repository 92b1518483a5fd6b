// Declarations: what each subset records and reports, in order.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/xml/XmlDump.h"
#include "tests/xml/XmlTemp.h"
#include "xml/XmlParse.h"

namespace {

using Lines = std::vector<std::string>;

// A parser that writes one line per reported declaration.
class TRecordingParser : public xml::TXmlParser {
public:
  Lines Events;
  void DtdElementFound(xml::TDtdElementRec& rec) override {
    std::string line;
    switch (rec.DeclKind) {
      case xml::deElement: {
        auto* e = static_cast<xml::TElemDef*>(rec.DeclObject);
        line = "Element " + e->Name + " " + e->Definition + " " + xml::CElemType_Name[e->ElemType];
        break;
      }
      case xml::deAttList: {
        auto* e = static_cast<xml::TElemDef*>(rec.DeclObject);
        line = "AttList " + e->Name + ":";
        for (int i = 0; i < e->Count(); ++i) {
          xml::TAttrDef* d = e->AttrDef(i);
          line += " " + d->Name + "(" + xml::CAttrType_Name[d->AttrType] + "," + d->TypeDef + d->Notations + "," +
                  xml::CAttrDefault_Name[d->DefaultType] + ",'" + d->Value + "')";
        }
        break;
      }
      case xml::deEntity: {
        auto* d = static_cast<xml::TEntityDef*>(rec.DeclObject);
        // A parameter entity has its "%" before the name (a dropped
        // redeclaration is in no list to tell).
        std::string_view decl(rec.DeclBegin + 8, static_cast<size_t>(rec.DeclEnd - rec.DeclBegin - 7));
        bool pe = decl.find('%') < decl.find(d->Name);
        line = std::string(pe ? "PEntity " : "Entity ") + d->Name + " '" + xmltest::Esc(d->Value) + "'";
        if (d->IsExternal) line += " system=" + d->SystemId + " public=" + d->PublicId;
        if (!d->NotationName.empty()) line += " ndata=" + d->NotationName;
        break;
      }
      case xml::deNotation: {
        auto* n = static_cast<xml::TNotationDef*>(rec.DeclObject);
        line = "Notation " + n->Name + " system=" + n->Value + " public=" + n->PublicId;
        break;
      }
      case xml::dePI: line = std::string("PI ") + rec.PITarget + " [" + rec.PIText + "]"; break;
      case xml::deComment: line = "Comment " + xml::StrSFPas(rec.DeclBegin, rec.DeclEnd); break;
      case xml::deError: {
        const char* doc = GetDocBuffer();
        bool inDoc = rec.ErrorAt >= doc && rec.ErrorAt < doc + std::strlen(doc) + 1;
        line = "Error " + (inDoc ? std::to_string(rec.ErrorAt - doc) : std::string("elsewhere"));
        break;
      }
    }
    Events.push_back(line);
  }
};

struct Case {
  const char* what;
  std::string doc;
  Lines events;
  Lines parts;  // empty: not checked
};

std::vector<Case> Cases() {
  return {
      {"element and attribute list",
       "<!DOCTYPE r [<!ELEMENT r (#PCDATA|b)*><!ELEMENT b EMPTY><!ELEMENT c (x, y)><!ATTLIST r d CDATA 'dv' f CDATA #FIXED "
       "\"fv\" t (a | b) #REQUIRED n NOTATION (gif|png) #IMPLIED>]>",
       {"Element r (#PCDATA|b)* Mixed", "Element b EMPTY Empty", "Element c (x,y) Childs only",
        "AttList r: d(CDATA,CDATA,Default,'dv') f(CDATA,CDATA,Fixed,'fv') n(Notation,gif|png,Implied,'') "
        "t(Enumeration,(a|b),Required,'')"},
       {}},
      {"an attribute list before its element applies",
       "<!DOCTYPE r [<!ATTLIST e a CDATA 'x'><!ELEMENT e ANY>]><e/>",
       {"AttList e: a(CDATA,CDATA,Default,'x')", "Element e ANY Any"},
       {"DTD Declaration\tr\t\t", "Empty Tag\te\ta=\"x\"\t"}},
      {"the first declaration binds: element, attribute, entity",
       "<!DOCTYPE r [<!ELEMENT e EMPTY><!ATTLIST e a CDATA 'first'><!ENTITY g 'one'><!ELEMENT e ANY>"
       "<!ATTLIST e a CDATA 'second' b CDATA 'b'><!ENTITY g 'two'>]><e>&g;</e>",
       {"Element e EMPTY Empty", "AttList e: a(CDATA,CDATA,Default,'first')", "Entity g 'one'", "Element e ANY Any",
        "AttList e: a(CDATA,CDATA,Default,'first') b(CDATA,CDATA,Default,'b')", "Entity g 'two'"},
       {"DTD Declaration\tr\t\t", "Start Tag\te\ta=\"first\" b=\"b\"\t", "Text\t\t\tone", "End Tag\te\t\t"}},
      {"conditional sections are no part of an internal subset", "<!DOCTYPE r [<![INCLUDE[<!ENTITY g 'x'>]]>]><r/>",
       {"Error 13", "Entity g 'x'"}, {}},
      {"entities: general, parameter, external, unparsed",
       "<!DOCTYPE r [<!ENTITY % p 'P'><!ENTITY g \"a%p;b&#65;\"><!ENTITY x SYSTEM \"x.ent\"><!ENTITY u PUBLIC "
       "'-//u' 'u.gif' NDATA gif><!NOTATION gif SYSTEM \"viewer\">]>",
       {"PEntity p 'P'", "Entity g 'aPbA'", "Entity x '' system=x.ent public=", "Entity u '' system=u.gif public=-//u ndata=gif",
        "Notation gif system=viewer public="},
       {}},
      {"parameter entity holding a whole declaration",
       "<!DOCTYPE r [<!ENTITY % d \"<!ELEMENT q EMPTY>\"> %d; <!ELEMENT z ANY>]>",
       {"PEntity d '<!ELEMENT q EMPTY>'", "Element q EMPTY Empty", "Element z ANY Any"},
       {}},
      {"pi, comment and an unknown construct in the subset",
       "<!DOCTYPE r [<?tgt some text?><!-- note --><!BOGUS>]>",
       {"PI tgt [ some text]", "Comment <!-- note -->", "Error 43"},
       {"DTD Declaration\tr\t\t", "Text\t\t\t]>"}},
      {"stray letter after the subset", "<!DOCTYPE r [] x><a/>", {"Error 15"},
       {"DTD Declaration\tr\t\t", "Empty Tag\ta\t\t"}},
      {"public identifier without a system literal does not skip the end",
       "<!DOCTYPE r PUBLIC \"-//p\"><a/>",
       {},
       {"DTD Declaration\tr\t\t", "Empty Tag\ta\t\t"}},
      {"system keyword without literal", "<!DOCTYPE r SYSTEM><a/>", {}, {"DTD Declaration\tr\t\t", "Empty Tag\ta\t\t"}},
      {"parameter entity still open at the end",
       "<!DOCTYPE r [<!ENTITY % o \"]>\"> %o;<a/>",
       {"PEntity o ']>'", "Error elsewhere"},
       {"DTD Declaration\tr\t\t"}},
      {"recursive parameter entity is cut off, and the scan stops there",
       "<!DOCTYPE r [<!ENTITY % r \"%r;\"> %r;]><a/>",
       {"PEntity r '%r;'", "Error elsewhere"},
       {}},
      {"an enumeration without its \")\" ends at the next \"(\"",
       "<!DOCTYPE r [<!ATTLIST e a ( #IMPLIED b (x | y) #REQUIRED>]>",
       {"AttList e: a(Enumeration,(#IMPLIEDb,Implied,'') b(Enumeration,(x|y),Required,'')"},
       {}},
      {"declarations cut off by the end", "<!DOCTYPE r [<!ATTLIST e a (x|y", {"AttList e: a(Enumeration,(x|y,Default,'')"},
       {"DTD Declaration\tr\t\t"}},
      {"parameter entity redeclared inside its own text keeps its first text",
       "<!DOCTYPE r [<!ENTITY % p \"<!ENTITY % p 'x'><!ELEMENT z ANY>\"> %p; %p;]>",
       {"PEntity p '<!ENTITY % p 'x'><!ELEMENT z ANY>'", "PEntity p 'x'", "Element z ANY Any", "PEntity p 'x'",
        "Element z ANY Any"},
       {"DTD Declaration\tr\t\t"}},
      {"entity literal cut off by the end", "<!DOCTYPE r [<!ENTITY e \"abc", {"Entity e 'abc'"}, {"DTD Declaration\tr\t\t"}},
  };
}

TEST(XmlDtd, DeclarationsAndReports) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    TRecordingParser p;
    p.LoadFromBuffer(c.doc);
    Lines parts = xmltest::Parts(p);
    EXPECT_EQ(p.Events, c.events);
    if (!c.parts.empty()) {
      EXPECT_EQ(parts, c.parts);
    }
  }
}

TEST(XmlDtd, SecondScanKeepsDeclarationsWithoutReportingThem) {
  TRecordingParser p;
  p.LoadFromBuffer(std::string_view("<!DOCTYPE r [<!ENTITY e 'E'>]><a>&e;</a>"));
  Lines first = xmltest::Parts(p);
  EXPECT_EQ(p.Events.size(), 1u);
  EXPECT_EQ(xmltest::Parts(p), first);
  EXPECT_EQ(p.Events.size(), 1u);
  EXPECT_EQ(first[2], "Text\t\t\tE");
}

TEST(XmlDtd, ExternalSubsetAndEntitiesFromTheDocumentsTree) {
  xmltest::TempTree t;
  t.Write("sub/a.dtd", "<!ENTITY ext \"from subset\"><!ENTITY % open \"]\"> %open;");
  t.Write("sub/e.txt", "\xEF\xBB\xBFinside <b>file</b>");
  std::string doc = t.Write("doc.xml",
                            "<!DOCTYPE r SYSTEM \"sub/a.dtd\" [<!ENTITY int \"internal\"><!ENTITY f SYSTEM \"sub/e.txt\">]>"
                            "<r a=\"&f;\">&ext;|&int;|&f;</r>");
  TRecordingParser p;
  ASSERT_TRUE(p.LoadFromFile(doc));
  Lines parts = xmltest::Parts(p);
  // The internal subset is read first, as XML has it.
  EXPECT_EQ(p.Events, (Lines{"Entity int 'internal'", "Entity f '' system=sub/e.txt public=",
                             "Entity ext 'from subset'", "PEntity open ']'"}));
  EXPECT_EQ(parts, (Lines{"DTD Declaration\tr\t\t", "Start Tag\tr\ta=\"inside <b>file</b>\"\t",
                          "Text\t\t\tfrom subset|internal|inside", "Start Tag\tb\t\t", "Text\t\t\tfile",
                          "End Tag\tb\t\t", "End Tag\tr\t\t"}));
}

TEST(XmlDtd, ExternalFilesOutsideTheTreeOrNotRegularReadAsEmpty) {
  xmltest::TempTree outside;
  outside.Write("secret.txt", "SECRET");
  xmltest::TempTree t;
  std::filesystem::create_symlink(outside.Path("secret.txt"), t.Path("link.txt"));
  ASSERT_EQ(::mkfifo(t.Path("fifo").c_str(), 0600), 0);
  std::string rel = std::filesystem::relative(outside.Path("secret.txt"), t.Root).string();
  std::string doc = t.Write("doc.xml", "<!DOCTYPE r [<!ENTITY a SYSTEM \"" + rel + "\"><!ENTITY b SYSTEM \"" +
                                           outside.Path("secret.txt") +
                                           "\"><!ENTITY c SYSTEM \"link.txt\"><!ENTITY d SYSTEM \"fifo\">]>"
                                           "<r>[&a;&b;&c;&d;]</r>");
  xml::TXmlParser p;
  ASSERT_TRUE(p.LoadFromFile(doc));
  EXPECT_EQ(xmltest::Parts(p)[2], "Text\t\t\t[]");
  // A document held in memory has no folder: nothing is read beside it.
  xml::TXmlParser m;
  m.LoadFromBuffer(std::string_view("<!DOCTYPE r [<!ENTITY a SYSTEM \"" + outside.Path("secret.txt") + "\">]>[&a;]"));
  EXPECT_EQ(xmltest::Parts(m)[1], "Text\t\t\t[]");
}

// The subsets are padded with NUL bytes (sparse files) to the size limit and
// one byte past it; the text of a file that is read ends at the first NUL.
TEST(XmlDtd, ExternalFilesUpTo16MiB) {
  xmltest::TempTree t;
  const std::uintmax_t limit = 16u << 20;
  for (auto [name, size] : {std::pair{"fits.dtd", limit}, std::pair{"big.dtd", limit + 1}}) {
    std::filesystem::resize_file(t.Write(name, "<!ENTITY x \"read\">"), size);
  }
  const struct {
    const char* subset;
    const char* text;
  } cases[] = {{"fits.dtd", "Text\t\t\tread"}, {"big.dtd", "Text\t\t\t&x;"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subset);
    xml::TXmlParser p;
    ASSERT_TRUE(p.LoadFromFile(t.Write("doc.xml", std::string("<!DOCTYPE r SYSTEM \"") + c.subset + "\"><r>&x;</r>")));
    EXPECT_EQ(xmltest::Parts(p)[2], c.text);
  }
}

// Enumerations that lack their ")" must not make each later attribute copy
// the rest of a long declaration: over a megabyte, the square of the size
// would take hours. 20 s is far above the linear time even under the
// sanitizers.
TEST(XmlDtd, LongAttListWithoutClosingParenthesisEndsInTime) {
  std::string many = "<!DOCTYPE r [<!ATTLIST e";
  for (int i = 0; many.size() < (1u << 20); ++i) many += " a" + std::to_string(i) + " (x | y";
  std::string one = "<!DOCTYPE r [<!ATTLIST e a (x";
  for (int i = 0; one.size() < (1u << 20); ++i) one += " b" + std::to_string(i) + " CDATA #IMPLIED";
  for (const std::string* doc : {&many, &one}) {
    auto start = std::chrono::steady_clock::now();
    TRecordingParser p;
    p.LoadFromBuffer(*doc + ">]><e/>");
    Lines parts = xmltest::Parts(p);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ASSERT_EQ(p.Events.size(), 1u);
    EXPECT_EQ(p.Events[0].substr(0, 25), doc == &many ? "AttList e: a0(Enumeration" : "AttList e: a(Enumeration,")
        << p.Events[0].substr(0, 40);
  }
}

TEST(XmlDtd, UnreadableFileLoadsNothing) {
  xml::TXmlParser p;
  EXPECT_FALSE(p.LoadFromFile("/nonexistent/doc.xml"));
  EXPECT_EQ(p.DocText, nullptr);
  p.StartScan();
  EXPECT_FALSE(p.Scan());
}

}  // namespace
