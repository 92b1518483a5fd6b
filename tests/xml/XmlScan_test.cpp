// The scanner components: which events a document raises, in which order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/xml/XmlTemp.h"
#include "xml/XmlScan.h"

namespace {

using Lines = std::vector<std::string>;
using xml::AnsiString;

// Binds the events both scanners offer to a line in ev; RecordDtd the rest.
template <class S>
void Record(S& s, Lines& ev) {
  s.OnComment = [&](host::TObject*, const AnsiString& c) { ev.push_back("comment " + c); };
  s.OnPI = [&](host::TObject*, const AnsiString& t, const AnsiString& c, xml::TAttrList*) {
    ev.push_back("pi " + t + " [" + c + "]");
  };
  s.OnStartTag = [&](host::TObject*, const AnsiString& n, xml::TAttrList* a) {
    ev.push_back("start " + n + " " + std::to_string(a->Count()));
  };
  s.OnEmptyTag = [&](host::TObject*, const AnsiString& n, xml::TAttrList*) { ev.push_back("empty " + n); };
  s.OnEndTag = [&](host::TObject*, const AnsiString& n) { ev.push_back("end " + n); };
  s.OnContent = [&](host::TObject*, const AnsiString& c) { ev.push_back("content " + c); };
}

void RecordDtd(xml::TXmlScanner& s, Lines& ev) {
  s.OnXmlProlog = [&](host::TObject*, const AnsiString& v, const AnsiString& e, bool st) {
    ev.push_back("prolog " + v + " " + e + (st ? " standalone" : ""));
  };
  s.OnCData = [&](host::TObject*, const AnsiString& c) { ev.push_back("cdata " + c); };
  s.OnDtdRead = [&](host::TObject*, const AnsiString& r) { ev.push_back("dtd " + r); };
  s.OnElement = [&](host::TObject*, xml::TElemDef* d) { ev.push_back("element " + d->Name); };
  s.OnAttList = [&](host::TObject*, xml::TElemDef* d) { ev.push_back("attlist " + d->Name); };
  s.OnEntity = [&](host::TObject*, xml::TEntityDef* d) { ev.push_back("entity " + d->Name); };
  s.OnNotation = [&](host::TObject*, xml::TNotationDef* d) { ev.push_back("notation " + d->Name); };
  s.OnDtdError = [&](host::TObject*, const char*) { ev.push_back("dtd error"); };
}

TEST(XmlScanner, EventsInDocumentOrder) {
  xml::TXmlScanner s(nullptr);
  Lines ev;
  Record(s, ev);
  RecordDtd(s, ev);
  s.LoadFromBuffer(std::string_view(
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r a CDATA 'x'><!ENTITY e 'E'>"
      "<!NOTATION n SYSTEM 's'><?p q?><!-- d --><x]><r>t&e;<e/>a<!-- c -->b<![CDATA[ <c> ]]><?p x?></r>"));
  s.Execute();
  EXPECT_EQ(ev, (Lines{"prolog 1.0 ", "element r", "attlist r", "entity e", "notation n", "pi p [ q]",
                       "comment <!-- d -->", "dtd error", "dtd r", "start r 1", "content tE", "empty e", "content a",
                       "comment <!-- c -->", "content b", "cdata  <c> ", "pi p [ x]", "end r"}));
  // A second run reports the declarations no more.
  ev.clear();
  s.Execute();
  EXPECT_EQ(ev.front(), "prolog 1.0 ");
  EXPECT_EQ(ev[1], "dtd r");
}

TEST(XmlScanner, CDataByScannerKind) {
  const char* doc = "<a><![CDATA[x]]></a>";
  Lines full, fullUnbound, simple;
  xml::TXmlScanner s1(nullptr);
  Record(s1, full);
  RecordDtd(s1, full);
  s1.LoadFromBuffer(doc);
  s1.Execute();
  xml::TXmlScanner s2(nullptr);
  Record(s2, fullUnbound);
  s2.LoadFromBuffer(doc);
  s2.Execute();
  xml::TSimpleXmlScanner s3(nullptr);
  Record(s3, simple);
  s3.LoadFromBuffer(doc);
  s3.Execute();
  EXPECT_EQ(full, (Lines{"start a 0", "cdata x", "end a"}));
  EXPECT_EQ(fullUnbound, (Lines{"start a 0", "end a"}));
  EXPECT_EQ(simple, (Lines{"start a 0", "content x", "end a"}));
}

TEST(XmlScanner, LoadSetsNormalizeBack) {
  xmltest::TempTree t;
  std::string f = t.Write("d.xml", "<a> </a>");
  xml::TXmlScanner s(nullptr);
  s.SetNormalize(false);
  s.LoadFromFile(f);
  EXPECT_TRUE(s.GetNormalize());
  EXPECT_EQ(s.GetFilename(), f);
  s.SetNormalize(false);
  Lines ev;
  Record(s, ev);
  s.Execute();
  EXPECT_EQ(ev, (Lines{"start a 0", "content  ", "end a"}));
  s.LoadFromFile(t.Path("missing.xml"));
  ev.clear();
  s.Execute();
  EXPECT_TRUE(ev.empty());
}

TEST(XmlScanner, ExternalAndTranslationHandlers) {
  xml::TXmlScanner s(nullptr);
  Lines ev;
  Record(s, ev);
  Lines asked;
  s.OnLoadExternal = [&](host::TObject*, const AnsiString& sys, const AnsiString& pub, const AnsiString&,
                         xml::TXmlParser*& result) {
    asked.push_back(sys + "|" + pub);
    if (sys == "given") {
      result = new xml::TXmlParser;
      result->LoadFromBuffer("GIVEN");
    }
  };
  s.OnTranslateEncoding = [&](host::TObject*, const AnsiString& enc, const AnsiString& src) {
    return "<" + enc + ":" + src + ">";
  };
  s.LoadFromBuffer(std::string_view(
      "<!DOCTYPE r [<!ENTITY g SYSTEM \"given\"><!ENTITY n PUBLIC \"p\" \"none\">]><r>t&g;&n;</r>"));
  s.Execute();
  EXPECT_EQ(asked, (Lines{"given|", "none|p"}));
  // Names go through the handler as text does; without a declaration the
  // encoding is UTF-8; a handler's "no parser" is empty text.
  EXPECT_EQ(ev, (Lines{"start <UTF-8:r> 0", "content <UTF-8:t><UTF-8:GIVEN>", "end <UTF-8:r>"}));
}

// A UTF-16 package document gives no events, not one text of garbage; the
// parser says why.
TEST(XmlScanner, Utf16FileRaisesNoEvent) {
  xmltest::TempTree t;
  std::string f = t.Write("d.xml", std::string("\xFF\xFE<\0a\0>\0x\0<\0/\0a\0>\0", 18));
  xml::TXmlScanner s(nullptr);
  Lines ev;
  Record(s, ev);
  s.LoadFromFile(f);
  s.Execute();
  EXPECT_TRUE(ev.empty());
  EXPECT_TRUE(s.XmlParser()->Utf16Refused);
}

TEST(XmlScanner, HandlerExceptionsPassThrough) {
  xml::TXmlScanner s(nullptr);
  s.OnStartTag = [](host::TObject*, const AnsiString&, xml::TAttrList*) { throw host::Exception("stop"); };
  s.LoadFromBuffer("<a/><b>");
  EXPECT_THROW(s.Execute(), host::Exception);
}

}  // namespace
