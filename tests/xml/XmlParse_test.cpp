// The tokenizer, part by part: each case is a document and its exact dump.
#include <gtest/gtest.h>
#include <iconv.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/xml/XmlDump.h"
#include "xml/XmlParse.h"

namespace {

using xmltest::Parts;
using Lines = std::vector<std::string>;

// Builds one dump line in the form the expected lists use: kind, name, attributes and content
// joined by tabs. For example, L("Text", "", "", "x") gives "Text\t\t\tx", so an empty field still
// keeps its tab.
std::string L(const char* kind, const std::string& name, const std::string& attrs, const std::string& content) {
  return std::string(kind) + "\t" + name + "\t" + attrs + "\t" + content;
}

// One table entry: a document, the Normalize setting it is dumped with, and every line of its dump
// in order, so a part that is missing or extra fails the case.
struct Case {
  const char* what;
  std::string doc;
  // Passed straight to Parts. The white-space cases show the difference: "<a>  </a>" loses its
  // text part with true and keeps "  " with false.
  bool normalize;
  Lines expected;
};

const std::string kUtf8Decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// Attributes in a dump are sorted by name, so the declaration's encoding comes before its version
// even though it is written after it.
const std::string kDeclLine = L("XML Prolog", "", "encoding=\"UTF-8\" version=\"1.0\"", "");

// Each case pins one rule of the tokenizer, including how it recovers from cut-off or malformed
// input. A later case can rely on an earlier one: for example, the unclosed cases show that
// running into the end of the document still yields the part that was begun.
std::vector<Case> Cases() {
  return {
      {"empty tag, both quote kinds", "<a x='1' y=\"2\"/>", true, {L("Empty Tag", "a", "x=\"1\" y=\"2\"", "")}},
      {"attributes sorted by name", "<a z=\"1\" a=\"2\">", true, {L("Start Tag", "a", "a=\"2\" z=\"1\"", "")}},
      {"white space only, normalised", "<a>  </a>", true, {L("Start Tag", "a", "", ""), L("End Tag", "a", "", "")}},
      {"white space only, kept",
       "<a>  </a>",
       false,
       {L("Start Tag", "a", "", ""), L("Text", "", "", "  "), L("End Tag", "a", "", "")}},
      {"normalised text", "<a>\n  x \t y\r\n</a>", true,
       {L("Start Tag", "a", "", ""), L("Text", "", "", "x y"), L("End Tag", "a", "", "")}},
      {"raw text escapes", "x\ty\r\n", false, {L("Text", "", "", "x\\ty\\r\\n")}},
      {"predefined entity", "one &lt; two", true, {L("Text", "", "", "one < two")}},
      {"all predefined", "&lt;&gt;&amp;&apos;&quot;", true, {L("Text", "", "", "<>&'\"")}},
      {"an undeclared reference runs to the semicolon and stays as written", "a &b c; d", true,
       {L("Text", "", "", "a &b c; d")}},
      {"ampersand without semicolon dropped", "a & b", false, {L("Text", "", "", "a  b")}},
      {"character references", "&#65;&#x41;&#X41;|&#xZZ;|&#;|", false, {L("Text", "", "", "AAA| | |")}},
      {"reference above 255 through the 1252 table", "&#x263A;&#8217;&#x20AC;", false,
       {L("Text", "", "", "¿’€")}},
      {"utf-8 decoded", kUtf8Decl + "<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80!</a>", true,
       {kDeclLine, L("Start Tag", "a", "", ""), L("Text", "", "", "é€¿!"), L("End Tag", "a", "", "")}},
      {"bad utf-8 swallows no markup", kUtf8Decl + "<a>x\xC3</a><b>\xE2\x82</b>\xBFz", true,
       {kDeclLine, L("Start Tag", "a", "", ""), L("Text", "", "", "x¿"), L("End Tag", "a", "", ""),
        L("Start Tag", "b", "", ""), L("Text", "", "", "¿"), L("End Tag", "b", "", ""), L("Text", "", "", "¿z")}},
      {"overlong utf-8", kUtf8Decl + "\xC0\xBC|\xE0\x80\xBC", true, {kDeclLine, L("Text", "", "", "¿|¿")}},
      {"utf-8 lead cut off by the end", kUtf8Decl + "x\xE2\x82", true, {kDeclLine, L("Text", "", "", "x¿")}},
      {"no declaration: read as UTF-8", "<r>caf\xC3\xA9</r>", true,
       {L("Start Tag", "r", "", ""), L("Text", "", "", "café"), L("End Tag", "r", "", "")}},
      {"declared 8-bit encoding: not translated", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\xC3\xA9", true,
       {L("XML Prolog", "", "encoding=\"ISO-8859-1\" version=\"1.0\"", ""), L("Text", "", "", "Ã©")}},
      {"names, PI target and text, comments under UTF-8",
       kUtf8Decl + "<caf\xC3\xA9 n\xC3\xA9=\"\xC3\xA9\"><?p\xC3\xAD t\xC3\xA9 x=\"\xC3\xA9\"?><!--\xC3\xA9--></caf\xC3\xA9>",
       true,
       {kDeclLine, L("Start Tag", "café", "né=\"é\"", ""), L("PI", "pí", "té=\"é\"", " té x=\"é\""),
        L("Comment", "", "", "<!--é-->"), L("End Tag", "café", "", "")}},
      {"declared names are translated as the tags' are",
       kUtf8Decl + "<!DOCTYPE caf\xC3\xA9 [<!ATTLIST caf\xC3\xA9 n\xC3\xA9 CDATA \"d\" t NMTOKEN #IMPLIED>]>"
                   "<caf\xC3\xA9/><caf\xC3\xA9 n\xC3\xA9=\"g\" t=\" x \"/>",
       true,
       {kDeclLine, L("DTD Declaration", "café", "", ""), L("Empty Tag", "café", "né=\"d\"", ""),
        L("Empty Tag", "café", "né=\"g\" t=\"x\"", "")}},
      {"translated attribute names sort as translated", kUtf8Decl + "<a \xE2\x82\xAC=\"1\" \xC3\xA9=\"2\" z=\"3\"/>", true,
       {kDeclLine, L("Empty Tag", "a", "z=\"3\" €=\"1\" é=\"2\"", "")}},
      {"byte-order mark is not text", "\xEF\xBB\xBF<a>\xC3\xA9</a>", true,
       {L("Start Tag", "a", "", ""), L("Text", "", "", "é"), L("End Tag", "a", "", "")}},
      {"pi with xml-like target", "<?xml-stylesheet href=\"s.css\"?>", true,
       {L("PI", "xml-stylesheet", "href=\"s.css\"", " href=\"s.css\"")}},
      {"cdata keeps markup", "<![CDATA[<b>&amp;</b>]]>", true, {L("CDATA", "", "", "<b>&amp;</b>")}},
      {"comment splits text", "a<!-- c -->b", true,
       {L("Text", "", "", "a"), L("Comment", "", "", "<!-- c -->"), L("Text", "", "", "b")}},
      {"unclosed comment", "<!-- c", true, {L("Comment", "", "", "<!-- c")}},
      {"unclosed cdata", "<![CDATA[x", true, {L("CDATA", "", "", "x")}},
      {"unclosed pi", "<?p x", true, {L("PI", "p", "", " x")}},
      {"pi without target", "<? x?><?" "?>", true, {L("PI", "", "", " x"), L("PI", "", "", "")}},
      {"document ends in <", "a<", true, {L("Text", "", "", "a"), L("Start Tag", "", "", "")}},
      {"end tag at the very end", "</", true, {L("End Tag", "", "", "")}},
      {"unclosed attribute value", "<a b=\"xyz", true, {L("Start Tag", "a", "b=\"xyz\"", "")}},
      {"unclosed tag", "<a b='1' ", true, {L("Start Tag", "a", "b=\"1\"", "")}},
      {"attribute value processing", "<a b=\"x&amp;#60;y\" c=\"&#233;\" d=\"1\t2\n\" e=\"&undef;\">", true,
       {L("Start Tag", "a", "b=\"x&#60;y\" c=\"é\" d=\"1 2 \" e=\"&undef;\"", "")}},
      {"character references in a value are the characters themselves",
       "<a b=\"1&#10;2&#9;3&#13;4&#xA;\" c=\"&#38;#65;\" d=\"&#150;&#128;&#x2013;\"/>", true,
       {L("Empty Tag", "a", "b=\"1\\n2\\t3\\r4\\n\" c=\"&#65;\" d=\"¿¿–\"", "")}},
      {"an entity's text in a value is normalised once",
       "<!DOCTYPE a [<!ENTITY r \"&#38;#65;\"><!ENTITY q \"&amp;#66;\"><!ENTITY w \"x&#10;y\">]><a b=\"&r;|&q;|&w;\"/>",
       true,
       {L("DTD Declaration", "a", "", ""), L("Empty Tag", "a", "b=\"A|&#66;|x y\"", "")}},
      {"tokenized values collapse blanks only",
       "<!DOCTYPE a [<!ATTLIST a t NMTOKENS #IMPLIED>]><a t=\"  x&#9;y \n z  \"/>", true,
       {L("DTD Declaration", "a", "", ""), L("Empty Tag", "a", "t=\"x\\ty z\"", "")}},
      {"a declared default is normalised where it is used",
       "<!DOCTYPE a [<!ENTITY e \"E\"><!ATTLIST a d CDATA \"&#38;#65;&e;&#10;\">]><a/>", true,
       {L("DTD Declaration", "a", "", ""), L("Empty Tag", "a", "d=\"&#65;E\\n\"", "")}},
      {"empty defaults are defaults",
       "<!DOCTYPE a [<!ATTLIST e f CDATA #FIXED '' d CDATA \"\" i CDATA #IMPLIED>]><e/><e d=\"x\" f=\"y\"/>", true,
       {L("DTD Declaration", "a", "", ""), L("Empty Tag", "e", "d=\"\" f=\"\"", ""),
        L("Empty Tag", "e", "d=\"x\" f=\"\"", "")}},
      {"parameter entities in a parameter entity's value are expanded when it is declared",
       "<!DOCTYPE s [<!ENTITY % p \"xlink\"><!ENTITY % a \"xmlns:%p; CDATA #FIXED 'u'\"><!ATTLIST s %a;>]><s/>", true,
       {L("DTD Declaration", "s", "", ""), L("Empty Tag", "s", "xmlns:xlink=\"u\"", "")}},
      {"character reference in a utf-8 attribute",
       kUtf8Decl + "<a t=\"&#8217;\xE2\x80\x99&#233;\"/>",
       true,
       {kDeclLine, L("Empty Tag", "a", "t=\"’’é\"", "")}},
      {"internal entity, nested, ending inside the other",
       "<!DOCTYPE a [<!ENTITY e \"x&f;\"><!ENTITY f \"F\">]><a>1&e;2</a><b/>",
       true,
       {L("DTD Declaration", "a", "", ""), L("Start Tag", "a", "", ""), L("Text", "", "", "1xF2"),
        L("End Tag", "a", "", ""), L("Empty Tag", "b", "", "")}},
      {"markup inside an entity",
       "<!DOCTYPE a [<!ENTITY e \"<i>x</i>\">]><a>1&e;2</a>",
       true,
       {L("DTD Declaration", "a", "", ""), L("Start Tag", "a", "", ""), L("Text", "", "", "1"),
        L("Start Tag", "i", "", ""), L("Text", "", "", "x"), L("End Tag", "i", "", ""), L("Text", "", "", "2"),
        L("End Tag", "a", "", "")}},
      {"empty internal entity",
       "<!DOCTYPE a [<!ENTITY e \"\">]>a&e;b",
       true,
       {L("DTD Declaration", "a", "", ""), L("Text", "", "", "ab")}},
      {"undeclared entity stays as written", "a&nbsp;b <a t=\"&nbsp;\"/>", true,
       {L("Text", "", "", "a&nbsp;b"), L("Empty Tag", "a", "t=\"&nbsp;\"", "")}},
      {"entity declared twice: the first text binds",
       "<!DOCTYPE a [<!ENTITY e \"1\"><!ENTITY e \"2\">]>&e;",
       true,
       {L("DTD Declaration", "a", "", ""), L("Text", "", "", "1")}},
      {"character references with leading zeros", "<a b=\"&#00000000065;&#x0000000000042;\">&#00000000065;&#x000000000000043;</a>",
       true,
       {L("Start Tag", "a", "b=\"AB\"", ""), L("Text", "", "", "AC"), L("End Tag", "a", "", "")}},
      {"character reference in a declared text of a utf-8 document",
       kUtf8Decl + "<!DOCTYPE a [<!ENTITY r \"&#8217;&#233;\">]><a>&r;</a>",
       true,
       {kDeclLine, L("DTD Declaration", "a", "", ""), L("Start Tag", "a", "", ""), L("Text", "", "", "’é"),
        L("End Tag", "a", "", "")}},
      {"second doctype is passed over once",
       "<!DOCTYPE a><x/><!DOCTYPE b [<!ENTITY e \">\">]><y/>",
       true,
       {L("DTD Declaration", "a", "", ""), L("Empty Tag", "x", "", ""), L("DTD Declaration", "a", "", ""),
        L("Empty Tag", "y", "", "")}},
      {"doctype inside an entity is passed over, the rest stays",
       "<!DOCTYPE r [<!ENTITY d \"<!DOCTYPE x [<!ENTITY e 'E'>]>\">]><a>&d;&e;</a>",
       true,
       {L("DTD Declaration", "r", "", ""), L("Start Tag", "a", "", ""), L("DTD Declaration", "r", "", ""),
        L("Text", "", "", "&e;"), L("End Tag", "a", "", "")}},
      {"doctype cut off by the end", "<!DOCTYPE a [<!ENTITY e 'x", true, {L("DTD Declaration", "a", "", "")}},
      {"declaration sets prolog fields only in the document",
       "<?xml version=\"1.0\" standalone=\"yes\"?><a/>",
       true,
       {L("XML Prolog", "", "standalone=\"yes\" version=\"1.0\"", ""), L("Empty Tag", "a", "", "")}},
  };
}

// SCOPED_TRACE tags any failure with the case's text, so a mismatch in the long table points to
// its entry.
TEST(XmlTokenizer, PartDumps) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Parts(c.doc, c.normalize), c.expected);
  }
}

// Checks defaults from an ATTLIST two ways: through the dump, and through the kinds recorded on
// each attribute.
TEST(XmlTokenizer, AttributeDefaultsAndKinds) {
  xml::TXmlParser p;
  p.LoadFromBuffer(std::string_view(
      "<!DOCTYPE r [<!ELEMENT e ANY><!ATTLIST e d CDATA \"dv\" f CDATA #FIXED \"fv\" i ID #IMPLIED"
      " t (a|b) 'a' n NMTOKENS #IMPLIED>]><e f=\"given\" n=\"  p   q \"/><e i=\"k\"/>"));
  // Three parts: the DTD declaration and two empty tags. In the first tag, d and t get their
  // defaults, the given f gives way to the fixed "fv", n is collapsed because it is NMTOKENS, and
  // the implied i stays absent.
  auto lines = Parts(p);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], L("Empty Tag", "e", "d=\"dv\" f=\"fv\" n=\"p q\" t=\"a\"", ""));
  // The second tag's kinds, read right after its scan.
  p.StartScan();
  // Scans 1 to 3 reach the DTD, the first tag and then the second tag, whose attributes are still
  // held in PartAttributes.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(p.Scan());
  const xml::TAttrList& a = *p.PartAttributes;
  // Four attributes: the given i plus the defaults d, f and t. The implied n has no value, so it
  // is not added.
  ASSERT_EQ(a.Count(), 4);
  EXPECT_EQ(a.Attr("d")->ValueType, xml::vtDefault);
  EXPECT_EQ(a.Attr("f")->ValueType, xml::vtFixed);
  EXPECT_EQ(a.Attr("i")->ValueType, xml::vtImplied);
  EXPECT_EQ(a.Attr("i")->AttrType, xml::atID);
  EXPECT_EQ(a.Attr("t")->AttrType, xml::atEnumeration);
}

// Overrides the ExpansionBudget hook so a test can set a small limit without building a huge
// document.
class TBudgetParser : public xml::TXmlParser {
public:
  explicit TBudgetParser(std::int64_t budget) : FBudget(budget) {}
  std::int64_t ExpansionBudget() const override { return FBudget; }
private:
  std::int64_t FBudget;
};

// Added defaults are charged like entity expansions (name and value bytes):
// past the budget a tag receives no more, while the declared kinds and fixed
// values still reach the attributes the tag gives.
TEST(XmlTokenizer, AttributeDefaultsAreChargedToTheBudget) {
  // Declares nine CDATA attributes, a0 to a8, each with a four-byte default, plus one fixed
  // attribute, all on element e.
  std::string decl = "<!DOCTYPE r [<!ATTLIST e";
  for (int i = 0; i < 9; ++i) decl += " a" + std::to_string(i) + " CDATA 'vvvv'";
  decl += " f CDATA #FIXED 'fv'>]>";
  // Each default costs a 2-byte name plus a 4-byte value, so 9 * 6 = 54, and f with "fv" adds 3,
  // giving 57, which fits in 60. The second tag would charge another 54, which goes past the
  // budget.
  TBudgetParser p(60);  // the first tag's defaults cost 9 * 6 + 3
  p.LoadFromBuffer(decl + "<e/><e f=\"given\"/><e/>");
  Lines lines = Parts(p);
  // Only the DTD and the first tag are dumped: the scan stops at the second tag, and the third is
  // never reached.
  ASSERT_EQ(lines.size(), 2u);
  std::string all;
  for (int i = 0; i < 9; ++i) all += "a" + std::to_string(i) + "=\"vvvv\" ";
  EXPECT_EQ(lines[1], L("Empty Tag", "e", all + "f=\"fv\"", ""));
  // The second tag does not fit: the scan stops there and says why.
  EXPECT_EQ(p.Problem, xml::xpExpansionLimit);
  EXPECT_EQ(p.ProblemMessage(), "line 1: entities expand to more than 60 bytes");
}

// A reused parser (the list of epubs reads every book with one scanner)
// applies only what each document itself declares.
TEST(XmlTokenizer, EachDocumentDecidesItsOwnEncoding) {
  xml::TXmlParser p;
  // The declaration names windows-1252, so the two UTF-8 bytes of é stay two characters, Ã and ©.
  const std::string latin = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\xC3\xA9";
  p.LoadFromBuffer(latin);
  EXPECT_EQ(Parts(p)[1], L("Text", "", "", "Ã©"));
  // Without a declaration, and after a UTF-8 byte-order mark, the same two bytes decode to one é.
  // This holds even though the parser last read a windows-1252 document.
  for (const std::string& doc : {std::string("\xC3\xA9"), std::string("\xEF\xBB\xBF\xC3\xA9")}) {
    p.LoadFromBuffer(doc);
    EXPECT_EQ(Parts(p), Lines{L("Text", "", "", "é")});
    // A second scan of a declared 8-bit document starts over from UTF-8 too.
    p.LoadFromBuffer(latin);
    EXPECT_EQ(Parts(p)[1], L("Text", "", "", "Ã©"));
    // Dumping twice scans the same loaded buffer twice, so the second result must match the first.
    EXPECT_EQ(Parts(p)[1], L("Text", "", "", "Ã©"));
  }
}

// UTF-16 is not read: its bytes as 8-bit text would be one garbage part.
TEST(XmlTokenizer, Utf16IsRefused) {
  // Four 10-byte documents: UTF-16LE and UTF-16BE with a byte-order mark, then both orders without
  // one, starting "<?xml". The explicit length keeps the embedded zero bytes that a C string would
  // cut off.
  const std::string docs[] = {std::string("\xFF\xFE<\0a\0/\0>\0", 10), std::string("\xFE\xFF\0<\0a\0/\0>", 10),
                              std::string("<\0?\0x\0m\0l\0", 10), std::string("\0<\0?\0x\0m\0l", 10)};
  for (const std::string& doc : docs) {
    xml::TXmlParser p;
    EXPECT_FALSE(p.LoadFromBuffer(doc));
    EXPECT_TRUE(p.Utf16Refused);
    EXPECT_EQ(p.DocText, nullptr);
    EXPECT_TRUE(Parts(p).empty());
    // Loading an ordinary document clears the refusal flag, so the flag describes only the latest
    // load.
    p.LoadFromBuffer(std::string_view("<a/>"));
    EXPECT_FALSE(p.Utf16Refused);
  }
  // A borrowed buffer is looked at when the scan begins.
  xml::TXmlParser b;
  // SetBuffer takes a buffer without a length. The UTF-16 test is therefore made when the scan
  // starts, not here.
  b.SetBuffer("\xFF\xFEx\0y\0");
  EXPECT_TRUE(Parts(b).empty());
  EXPECT_TRUE(b.Utf16Refused);
  // After a UTF-8 byte-order mark the test for UTF-16 reads nothing past
  // the end (on the heap, the sanitizer would see it).
  std::unique_ptr<char[]> bom(new char[5]{'\xEF', '\xBB', '\xBF', '<', 0});
  b.SetBuffer(bom.get());
  // A lone "<" after the mark gives an empty start tag, as in the "document ends in <" case.
  EXPECT_EQ(Parts(b), Lines{L("Start Tag", "", "", "")});
  EXPECT_FALSE(b.Utf16Refused);
}

TEST(XmlTokenizer, LoadResetsNormalizeAndScansAgain) {
  xml::TXmlParser p;
  p.LoadFromBuffer(std::string_view("<a> </a>"));
  // With normalising off, the single space is kept as a text part, giving start, text and end. The
  // second dump shows that rescanning does not reset the flag.
  p.NormalizeFlag = false;
  EXPECT_EQ(Parts(p).size(), 3u);
  EXPECT_EQ(Parts(p).size(), 3u);
  p.LoadFromBuffer(std::string_view("<a> </a>"));
  EXPECT_TRUE(p.NormalizeFlag);
  EXPECT_EQ(Parts(p).size(), 2u);
  // A parser with nothing loaded has no parts: Scan fails at once.
  xml::TXmlParser empty;
  empty.StartScan();
  EXPECT_FALSE(empty.Scan());
}

// Inputs that cost quadratic work when each "&" searches the rest of the text
// for its ";", or when each entity reference re-copies what was built.
TEST(XmlTokenizer, ManyAmpersandsAndReferencesStayLinear) {
  // Each bare "&" has no semicolon and is dropped, so no text is left and the end tag is the
  // second line.
  std::string amps(400000, '&');
  EXPECT_EQ(Parts("<a>" + amps + "</a>")[1], L("End Tag", "a", "", ""));
  std::string refs;
  // Each reference adds "xy", so the one text part holds 200000 characters. The lines are the DTD,
  // start tag, text and end tag.
  for (int i = 0; i < 100000; ++i) refs += "&e;";
  auto lines = Parts("<!DOCTYPE a [<!ENTITY e \"xy\">]><a>" + refs + "</a>");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].size(), std::string("Text\t\t\t").size() + 200000);
  std::string attrs = "<a";
  // Names are added in falling numeric order, which makes the sort do real work. Names sort as
  // strings, so n10 follows n1.
  for (int i = 60000; i > 0; --i) attrs += " n" + std::to_string(i) + "=\"v\"";
  xml::TXmlParser p;
  p.LoadFromBuffer(attrs + "/>");
  p.StartScan();
  ASSERT_TRUE(p.Scan());
  EXPECT_EQ(p.PartAttributes->Count(), 60000);
  EXPECT_EQ(p.PartAttributes->Name(0), "n1");
  EXPECT_EQ(p.PartAttributes->Name(1), "n10");
}

// One expansion attack and the problem the scan must record when it stops.
struct Bomb {
  const char* what;
  std::string doc;
  xml::TXmlProblem problem;  // why the scan stopped
};

// Builds the entities of a "billion laughs" DTD and leaves the subset open for the caller to
// close. l0 is 30 bytes, and each l(i) holds ten references to l(i-1), so l10 would expand to 30 *
// 10^10 bytes. An empty pe gives general entities referenced with "&". The prefix "% " gives
// parameter entities referenced with "%".
std::string Laughs(const char* pe) {
  std::string d = "<!DOCTYPE a [<!ENTITY " + std::string(pe) + "l0 \"lollollollollollollollollollol\">";
  for (int i = 1; i <= 10; ++i) {
    d += "<!ENTITY " + std::string(pe) + "l" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) d += std::string(*pe ? "%" : "&") + "l" + std::to_string(i - 1) + ";";
    d += "\">";
  }
  return d;
}

// Each bomb must end with a bounded result; the reference that does not fit
// stays as written.
TEST(XmlTokenizer, ExpansionIsBounded) {
  std::vector<Bomb> bombs = {
      {"text", Laughs("") + "]><a>&l10;</a>", xml::xpExpansionLimit},
      {"attribute", Laughs("") + "]><a b=\"&l10;\"/>", xml::xpExpansionLimit},
      {"parameter entities", Laughs("% ") + "%l10;]><a/>", xml::xpExpansionLimit},
      {"general entity of parameter entities", Laughs("% ") + "<!ENTITY g \"%l10;\">]><a>&g;</a>",
       xml::xpExpansionLimit},
      {"recursive in text", "<!DOCTYPE a [<!ENTITY a \"x&a;\">]>[&a;]", xml::xpEntityDepth},
      {"recursive in attribute", "<!DOCTYPE a [<!ENTITY r \"&r;&r;\">]><a b=\"&r;\"/>", xml::xpEntityDepth},
      {"recursive parameter entity", "<!DOCTYPE a [<!ENTITY % r \"%r;%r;\"> %r;]><a/>", xml::xpEntityDepth},
  };
  for (const Bomb& b : bombs) {
    SCOPED_TRACE(b.what);
    xml::TXmlParser p;
    p.LoadFromBuffer(b.doc);
    size_t total = 0;
    int parts = 0;
    p.StartScan();
    // The cap on parts ends the loop even if the scan never stopped on its own, so a failure shows
    // as a failed expectation and not as a hung test.
    while (p.Scan() && parts < 100000) {
      ++parts;
      // Counts every byte the scan handed out, from text content and from attribute values.
      if (p.PartKind == xml::ptContent) total += p.PartText.size();
      for (int i = 0; i < p.PartAttributes->Count(); ++i) total += p.PartAttributes->Value(i).size();
    }
    // The output may exceed the budget only by text taken straight from the document itself.
    EXPECT_LE(total, static_cast<size_t>(p.ExpansionBudget()) + b.doc.size());
    EXPECT_LT(parts, 100000);
    // Said, not passed off as the document's text.
    EXPECT_EQ(p.Problem, b.problem);
    // Once a problem is recorded, further calls to Scan return nothing.
    EXPECT_FALSE(p.Scan());
  }
}

// An external entity whose text is larger than the whole budget.
class TOversizeLoader : public xml::TXmlParser {
public:
  // Counts how often the parser asked for the external file, which is the number that must not
  // grow with the number of references.
  int Loads = 0;
  xml::TXmlParser* LoadExternalEntity(const xml::AnsiString&, const xml::AnsiString&,
                                      const xml::AnsiString&) override {
    ++Loads;
    auto* p = new xml::TXmlParser;
    // One byte more than the whole budget, so the first expansion of this entity is already
    // refused.
    p->LoadFromBuffer(std::string(static_cast<size_t>(ExpansionBudget()) + 1, 'y'));
    return p;
  }
};

// A refused expansion spends the budget: the file is not read again for each
// later reference (thousands of reads of a 16 MiB file would never end), and
// the scan stops at the part that held it.
TEST(XmlTokenizer, RefusedExpansionIsNotRetriedForEveryReference) {
  std::string refs;
  // Two hundred references to the oversized external entity, followed by an internal one that
  // would fit on its own.
  for (int i = 0; i < 200; ++i) refs += "&e;";
  const std::string decl = "<!DOCTYPE a [<!ENTITY e SYSTEM \"e.ent\"><!ENTITY i \"x\">]>";
  struct {
    std::string body;
    size_t part;  // the part that holds the references
  } cases[] = {{"<a>" + refs + "&i;</a>", 2}, {"<a b=\"" + refs + "&i;\"/>", 1}};
  for (const auto& c : cases) {
    TOversizeLoader p;
    p.LoadFromBuffer(decl + c.body);
    Lines lines = Parts(p);
    EXPECT_EQ(p.Loads, 1);
    // The part holding the references is not dumped. Text in a start tag leaves the DTD and the
    // start tag, while an attribute on an empty tag leaves only the DTD.
    EXPECT_EQ(lines.size(), c.part);
    EXPECT_EQ(p.Problem, xml::xpExpansionLimit);
  }
}

// Decodes each byte alone with iconv and compares the result with both directions of the table.
TEST(XmlTokenizer, Win1252TableMatchesIconv) {
  iconv_t cd = iconv_open("UTF-32LE", "CP1252");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int defined = 0;
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    char32_t out = 0;
    char* ip = &in;
    char* op = reinterpret_cast<char*>(&out);
    size_t il = 1, ol = sizeof out;
    // Resets the converter's state before each byte, so nothing carries over from the byte before.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) continue;  // undefined in the code page
    ++defined;
    EXPECT_EQ(xml::Win1252ToUnicode(static_cast<unsigned char>(b)), out) << b;
    EXPECT_EQ(xml::UnicodeToWin1252(out), b) << b;
    std::string one(1, in);
    // Converting to UTF-8 and back must give the same single byte for each defined byte.
    EXPECT_EQ(xml::Utf8ToAnsi(xml::AnsiToUtf8(one)), one) << b;
  }
  iconv_close(cd);
  // Five of the 256 byte values are undefined in the code page (0x81, 0x8D, 0x8F, 0x90 and 0x9D,
  // the same values listed below), which leaves 251.
  EXPECT_EQ(defined, 251);
}

// Every character of the first plane and a few beyond it, written in UTF-8,
// translates to the 1252 byte iconv gives it, or to the fallback.
TEST(XmlTokenizer, Utf8TranslationOfEveryCharacterMatchesIconv) {
  iconv_t cd = iconv_open("CP1252", "UTF-32LE");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in, want;
  // Appends the code point to the input in hand-built UTF-8, and appends to want the one byte the
  // translation must give for it.
  auto add = [&](char32_t cp) {
    if (cp < 0x80) in += static_cast<char>(cp);
    else if (cp < 0x800) in += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    else if (cp < 0x10000)
      in += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
             static_cast<char>(0x80 | (cp & 0x3F))};
    else
      in += {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
             static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    char out = 0;
    // Hands iconv the code point's own four bytes, read as UTF-32LE.
    char* ip = reinterpret_cast<char*>(&cp);
    char* op = &out;
    size_t il = sizeof cp, ol = 1;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // These are the five byte values with no character in 1252. The translation is expected to
    // give them back as the same byte value, not as the fallback.
    bool undefined = cp == 0x81 || cp == 0x8D || cp == 0x8F || cp == 0x90 || cp == 0x9D;
    if (undefined) out = static_cast<char>(cp);
    else if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) out = static_cast<char>(191);
    want += out;
  };
  // Surrogates are left out because they are not characters and have no valid UTF-8 form.
  for (char32_t cp = 1; cp < 0x10000; ++cp)
    if (cp < 0xD800 || cp > 0xDFFF) add(cp);
  // Three characters beyond the first plane, including the highest, to exercise the four-byte
  // form.
  for (char32_t cp : {0x10000u, 0x1F600u, 0x10FFFFu}) add(cp);
  iconv_close(cd);
  std::string got = xml::Utf8ToAnsi(in);
  // Equal sizes mean each character became exactly one byte. The loop below then reports the first
  // character that differs.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << "character " << i;
}

}  // namespace
