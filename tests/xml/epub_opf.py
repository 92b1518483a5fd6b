#!/usr/bin/env python3
"""Package documents as epubs carry them, read the way the list of epubs reads
them: extract the epub (with zwkunzip, our own zip reader, when its path is
given), take OEBPS/content.opf else content.opf, and let `xmlparts --opf`
report the last subject and description.

usage: epub_opf.py XMLPARTS [ZWKUNZIP]"""
import os
import subprocess
import sys
import tempfile
import zipfile

XMLPARTS = sys.argv[1]
ZWKUNZIP = sys.argv[2] if len(sys.argv) > 2 else None

HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n'
PKG = ('<package xmlns="http://www.idpf.org/2007/opf" version="2.0">\n'
       '<metadata xmlns:dc="http://purl.org/dc/elements/1.1/">\n{meta}\n</metadata>\n'
       '<manifest/><spine/></package>\n')


def opf(meta, head=HEAD, doctype=""):
    return head + doctype + PKG.format(meta=meta)


CASES = [
    ("OEBPS place", {"OEBPS/content.opf": opf(
        "<dc:title>T</dc:title><dc:subject>Fiction</dc:subject>\n"
        "<dc:description>A story.</dc:description>")}, "Fiction", "A story."),
    ("root place", {"content.opf": opf(
        "<dc:subject>Root</dc:subject><dc:description>At the root</dc:description>")}, "Root", "At the root"),
    ("both places: OEBPS wins", {
        "content.opf": opf("<dc:subject>Root</dc:subject>"),
        "OEBPS/content.opf": opf("<dc:subject>Oebps</dc:subject>")}, "Oebps", ""),
    ("byte-order mark and UTF-8", {"OEBPS/content.opf": "\ufeff" + opf(
        "<dc:subject>Caf\u00e9 &amp; th\u00e9</dc:subject><dc:description>\u20ac 5</dc:description>")},
     "Caf\u00e9 & th\u00e9", "\u20ac 5"),
    ("two subjects: the second", {"OEBPS/content.opf": opf(
        "<dc:subject>First</dc:subject>\n<dc:subject>Second</dc:subject>")}, "Second", ""),
    ("CDATA description is shown", {"OEBPS/content.opf": opf(
        "<dc:subject>S</dc:subject><dc:description><![CDATA[<p>Shown</p>]]></dc:description>")}, "S", "<p>Shown</p>"),
    ("a text split by a comment, a PI and CDATA is one", {"OEBPS/content.opf": opf(
        "<dc:subject>Tom<!--x-->my</dc:subject><dc:description>Tom <!-- c --> and\n Jerry<?p?>, "
        "<![CDATA[together]]></dc:description>")}, "Tommy", "Tom and Jerry, together"),
    ("references in a description", {"OEBPS/content.opf": opf(
        "<dc:description>It&#8217;s Tom &amp; Jerry,\n   twice</dc:description>")}, "",
     "It\u2019s Tom & Jerry, twice"),
    ("doctype with an internal subset", {"OEBPS/content.opf": opf(
        "<dc:subject>&genre;</dc:subject><dc:description>Door &pub;</dc:description>",
        doctype='<!DOCTYPE package [\n<!ENTITY pub "Uitgeverij &#233;">\n<!ENTITY genre "Roman">\n]>\n')},
     "Roman", "Door Uitgeverij \u00e9"),
    ("text after the subject's end replaces it", {"OEBPS/content.opf": opf(
        "<dc:subject>A</dc:subject>B<dc:title>T</dc:title>")}, "B", ""),
    ("no package document", {"OEBPS/other.opf": opf("<dc:subject>X</dc:subject>")}, None, None),
]


def make_epub(path, files):
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip")
        z.writestr("META-INF/container.xml", '<?xml version="1.0"?><container/>',
                   compress_type=zipfile.ZIP_DEFLATED)
        for name, text in files.items():
            z.writestr(name, text.encode("utf-8"), compress_type=zipfile.ZIP_DEFLATED)


def main():
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for i, (what, files, subject, description) in enumerate(CASES):
            epub = os.path.join(tmp, "book%d.epub" % i)
            make_epub(epub, files)
            out = os.path.join(tmp, "tmp%d" % i)
            if ZWKUNZIP:
                os.makedirs(out)
                r = subprocess.run([ZWKUNZIP, "-d", out, epub], capture_output=True, timeout=30)
                if r.returncode != 0:
                    failed += 1
                    print("FAIL %s: zwkunzip: %r" % (what, r.stderr))
                    continue
            else:
                with zipfile.ZipFile(epub) as z:
                    z.extractall(out)
            opf_path = None
            for rel in ("OEBPS/content.opf", "content.opf"):
                if os.path.isfile(os.path.join(out, rel)):
                    opf_path = os.path.join(out, rel)
                    break
            if opf_path is None:
                got = None
                want = None if subject is None else (subject, description)
            else:
                r = subprocess.run([XMLPARTS, "--opf", opf_path], capture_output=True, timeout=30)
                lines = r.stdout.decode("utf-8").split("\n")
                got = (lines[0][len("subject: "):], lines[1][len("description: "):]) if r.returncode == 0 else r
                want = (subject, description)
            if got != want:
                failed += 1
                print("FAIL %s: got %r, want %r" % (what, got, want))
        # The part dump of the tool itself, line by line.
        doc = os.path.join(tmp, "dump.xml")
        with open(doc, "wb") as f:
            f.write(HEAD.encode() + b'<a x="1" y=\'\xc3\xa9\'>t\tu<!--c--><b/></a>\n<?p d?>')
        r = subprocess.run([XMLPARTS, doc], capture_output=True, timeout=30)
        want = ['XML Prolog\t\tencoding="UTF-8" version="1.0"\t', 'Start Tag\ta\tx="1" y="\u00e9"\t',
                'Text\t\t\tt u', 'Comment\t\t\t<!--c-->', 'Empty Tag\tb\t\t', 'End Tag\ta\t\t',
                'PI\tp\t\t d', '']
        got = r.stdout.decode("utf-8").split("\n")
        if got != want:
            failed += 1
            print("FAIL part dump: got %r, want %r" % (got, want))
        # A UTF-16 document is refused with a reason, not dumped as garbage.
        doc16 = os.path.join(tmp, "utf16.xml")
        with open(doc16, "wb") as f:
            f.write('<?xml version="1.0" encoding="UTF-16"?><a>x</a>'.encode("utf-16"))
        for args in ([XMLPARTS, doc16], [XMLPARTS, "--opf", doc16]):
            r = subprocess.run(args, capture_output=True, timeout=30)
            if r.returncode == 0 or r.stdout or b"UTF-16" not in r.stderr:
                failed += 1
                print("FAIL UTF-16 %r: %r" % (args[1:], r))
        # A NUL from a character reference is written as an escape, and the
        # line goes on after it.
        with open(doc, "wb") as f:
            f.write(b'<a t="x&#0;y">p&#0;q</a>')
        r = subprocess.run([XMLPARTS, doc], capture_output=True, timeout=30)
        want = ['Start Tag\ta\tt="x\\0y"\t', 'Text\t\t\tp\\0q', 'End Tag\ta\t\t', '']
        if r.stdout.decode("utf-8").split("\n") != want:
            failed += 1
            print("FAIL NUL escape: got %r" % r.stdout)
        # Documents that cannot be read whole are named with the reason and
        # exit 1, in both modes; the external UTF-16 file is named too.
        laughs = '<!DOCTYPE l [<!ENTITY l0 "lollollollol">' + "".join(
            '<!ENTITY l%d "%s">' % (i, ("&l%d;" % (i - 1)) * 10) for i in range(1, 11)) + ']><l>&l10;</l>'
        with open(os.path.join(tmp, "utf16.ent"), "wb") as f:
            f.write("\ufeffabc".encode("utf-16-le"))
        refusals = [
            ("bomb.xml", laughs.encode(), "line 1: entities expand to more than"),
            ("amp.xml", opf("<dc:subject>Tom & Jerry</dc:subject>").encode(), 'line 4: an "&" that begins no reference'),
            ("ent16.xml", b'<!DOCTYPE r [<!ENTITY e SYSTEM "utf16.ent">]><r>before [&e;] after</r>',
             'the external file "utf16.ent" is UTF-16'),
        ]
        for name, data, reason in refusals:
            path = os.path.join(tmp, name)
            with open(path, "wb") as f:
                f.write(data)
            for args in ([XMLPARTS, path], [XMLPARTS, "--opf", path]):
                r = subprocess.run(args, capture_output=True, timeout=60)
                if r.returncode != 1 or reason.encode() not in r.stderr or b"lollollol" * 100 in r.stdout:
                    failed += 1
                    print("FAIL refusal %r: %r" % (args[1:], r))
    passed = len(CASES) + 4 - failed
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
