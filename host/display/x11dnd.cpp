// XDND: our drags offered to other programs' windows, and their drags
// delivered to our drop targets.
#include "host/display/x11dnd.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <cstring>

#include "host/rtl/sysutils.h"

namespace host {

namespace {

// Version written into XdndAware by MakeAware and the cap on the version used with any target;
// Drop reads the accepted flag and action from XdndFinished only when the version used is 5 or
// more.
constexpr int kXdndVersion = 5;
// A peer that stops answering must not hang the drag: a position waits this
// long for its status, a drop for its end, a fetch for its data (each
// counted from the peer's last request or piece).
constexpr int kStatusWaitMs = 300;
// Also bounds how long Drop waits for a late status to the last position before the drop is
// decided.
constexpr int kFinishWaitMs = 5000;
// A source may take seconds to make a large drop's data before its first
// answer (a whole grid turned into text on a busy machine).
constexpr int kFetchWaitMs = 10000;
// Data larger than this is not taken from another program.
constexpr size_t kMaxFetch = size_t(256) << 20;

// RegisterClipboardFormat gives the same id for the same name on every call, so this matches
// formats registered elsewhere under "Rich Text Format".
UINT RtfFormat() { return RegisterClipboardFormat("Rich Text Format"); }

// Each of these names is taken as UTF-8 text, bare "text/plain" included; OfferedTypes offers
// three of the same names for our own text.
bool IsTextType(const std::string& n) {
  return n == "UTF8_STRING" || n == "text/plain;charset=utf-8" || n == "text/plain;charset=UTF-8" ||
         n == "text/plain";
}

// Gives the value of one hex digit, or -1 for any other character; FilesFromUriList uses it for
// %XX escapes, e.g. '2' and 'F' give 2*16+15 = 47, a '/'.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The data of another program's drag: each format is fetched from the
// source's selection when a target asks for it, once.
class TX11Dnd::TForeignData : public TInterfacedObject, public IDataObject {
public:
  // Maps the source's type atoms to clipboard formats: the first text type in the list serves both
  // CF_TEXT and CF_UNICODETEXT, text/uri-list serves CF_HDROP, text/rtf serves the RTF format, and
  // a bare name is registered as a format of that name unless it is a standard X text target or
  // starts with '_'. RTF and named formats are added during the loop and the text and file formats
  // after it, which sets the order EnumFormatEtc reports.
  TForeignData(TX11Dnd& dnd, const std::vector<Atom>& types) : FDnd(dnd) {
    for (Atom t : types) {
      std::string n = dnd.AtomName(t);
      if (IsTextType(n)) {
        if (!FTextType) FTextType = t;
      } else if (n == "text/uri-list") {
        FUriType = t;
      } else if (n == "text/rtf") {
        Add(RtfFormat(), t);
      } else if (!n.empty() && n.find('/') == std::string::npos && n != "TARGETS" && n != "STRING" &&
                 n != "TEXT" && n != "COMPOUND_TEXT" && n.rfind("_", 0) != 0) {
        // Our own registered formats travel under their names.
        Add(RegisterClipboardFormat(n), t);
      }
    }
    if (FTextType) {
      Add(CF_TEXT, FTextType);
      Add(CF_UNICODETEXT, FTextType);
    }
    if (FUriType) Add(CF_HDROP, FUriType);
  }
  // After this, Raw answers only from the cache and never calls back into the drag, so a drop
  // target still holding a reference cannot fetch through a finished drag.
  void Forget() { FAlive = false; }

  // A format counts as offered when TypeOf finds a nonzero atom for it; only the content aspect in
  // global memory is served.
  HRESULT QueryGetData(const FORMATETC* f) override {
    if (!f || f->dwAspect != DVASPECT_CONTENT || !(f->tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
    return TypeOf(f->cfFormat) ? S_OK : DV_E_FORMATETC;
  }
  // The medium is cleared first, so every failure leaves it empty. The fetch behind Bytes may
  // block for up to kFetchWaitMs per piece while the source answers.
  HRESULT GetData(const FORMATETC* f, STGMEDIUM* m) override {
    if (!m) return E_INVALIDARG;
    *m = STGMEDIUM{};
    if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
    std::string bytes;
    if (!Bytes(f->cfFormat, bytes)) return DV_E_FORMATETC;
    HGLOBAL h = GlobalFromBytes(bytes);
    if (!h) return E_OUTOFMEMORY;
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = h;
    return S_OK;
  }
  HRESULT GetDataHere(const FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT GetCanonicalFormatEtc(const FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT SetData(const FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  // One entry per format, in FFormats order, each with lindex -1 and global memory; the AddRef is
  // the reference handed out through out.
  HRESULT EnumFormatEtc(DWORD dir, IEnumFORMATETC** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (dir != DATADIR_GET) return E_NOTIMPL;
    std::vector<FORMATETC> list;
    for (auto& [f, t] : FFormats) list.push_back(FORMATETC{f, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
    *out = new TFormatListEnumerator(std::move(list));
    (*out)->AddRef();
    return S_OK;
  }
  HRESULT DAdvise(FORMATETC*, DWORD, IUnknown*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IUnknown** out) override {
    if (out) *out = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
  }

private:
  // A format already present keeps its first atom, so a later type naming the same format is
  // ignored.
  void Add(UINT f, Atom t) {
    if (!TypeOf(f)) FFormats.emplace_back(f, t);
  }
  Atom TypeOf(UINT f) const {
    for (auto& [ff, t] : FFormats)
      if (ff == f) return t;
    return 0;
  }
  // Bytes are cached per atom: CF_TEXT and CF_UNICODETEXT share the one fetch of FTextType. A
  // failed fetch is not cached, so a later call tries again while the drag is alive. FDropTime is
  // the drop's timestamp, given by OnDrop.
  bool Raw(Atom t, std::string& out) {
    auto it = FCache.find(t);
    if (it != FCache.end()) {
      out = it->second;
      return true;
    }
    if (!FAlive || !FDnd.Fetch(t, FDnd.FDropTime, out)) return false;
    FCache[t] = out;
    return true;
  }
  // CF_TEXT becomes ANSI with a trailing NUL; CF_UNICODETEXT becomes UTF-16 little-endian bytes
  // with a two-byte terminator, e.g. 'A' gives 41 00. For CF_HDROP the uri list is parsed, an
  // empty list fails, and the drop-files block is built in global memory, copied out as bytes and
  // freed. Any other format passes the received bytes through unchanged.
  bool Bytes(UINT f, std::string& out) {
    std::string raw;
    if (!Raw(TypeOf(f), raw)) return false;
    if (f == CF_TEXT) {
      out = Utf8ToAnsi(raw);
      out.push_back('\0');
    } else if (f == CF_UNICODETEXT) {
      WideString w = Utf8ToWide(raw);
      out.clear();
      for (char16_t c : w) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
      }
      out.append(2, '\0');
    } else if (f == CF_HDROP) {
      std::vector<AnsiString> files = FilesFromUriList(raw);
      if (files.empty()) return false;
      HGLOBAL h = MakeDropFiles(files);
      out = GlobalBytes(h);
      GlobalFree(h);
    } else {
      out = std::move(raw);
    }
    return true;
  }
  TX11Dnd& FDnd;
  bool FAlive = true;
  Atom FTextType = 0, FUriType = 0;
  // Pairs of clipboard format and the source's atom for it, in the order added; Add keeps each
  // format only once.
  std::vector<std::pair<UINT, Atom>> FFormats;
  std::map<Atom, std::string> FCache;
};

// Interns the atoms both sides use and creates a 1x1 input-only override-redirect window at
// -10,-10. That window owns XdndSelection while we drag, names us as source in every message, and
// receives fetched data in FProp. FIsOurs returns our HWND for one of our X windows, zero
// otherwise; FSender hands out large data in pieces.
TX11Dnd::TX11Dnd(::Display* dpy, Window root, std::function<HWND(Window)> isOurs, TX11IncrSender* sender)
    : FDpy(dpy), FRoot(root), FIsOurs(std::move(isOurs)), FSender(sender) {
  FProxy = A("XdndProxy");
  FAware = A("XdndAware");
  FEnter = A("XdndEnter");
  FPosition = A("XdndPosition");
  FStatus = A("XdndStatus");
  FLeave = A("XdndLeave");
  FDrop = A("XdndDrop");
  FFinished = A("XdndFinished");
  FSelection = A("XdndSelection");
  FTypeList = A("XdndTypeList");
  FActionCopy = A("XdndActionCopy");
  FActionMove = A("XdndActionMove");
  FActionLink = A("XdndActionLink");
  FUtf8 = A("UTF8_STRING");
  FTextUtf8 = A("text/plain;charset=utf-8");
  FTextPlain = A("text/plain");
  FUriList = A("text/uri-list");
  FRtfMime = A("text/rtf");
  FProp = A("LORVIND_XDND");
  XSetWindowAttributes a{};
  a.override_redirect = True;
  // Property changes tell of the pieces of a large drop arriving.
  a.event_mask = PropertyChangeMask;
  FWin = XCreateWindow(FDpy, FRoot, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                       CWOverrideRedirect | CWEventMask, &a);
}

// The foreign data is forgotten before its reference is released, so any reference held elsewhere
// stops fetching through this object.
TX11Dnd::~TX11Dnd() {
  if (FForeignData) {
    FForeignData->Forget();
    FForeignData->Release();
  }
  if (FData) FData->Release();
  XDestroyWindow(FDpy, FWin);
}

// only_if_exists is False, so the atom is created on the server when absent.
Atom TX11Dnd::A(const char* name) { return XInternAtom(FDpy, name, False); }

// Returns an empty string for atom 0 or when Xlib gives no name, and frees the Xlib copy.
std::string TX11Dnd::AtomName(Atom a) {
  if (!a) return {};
  char* n = XGetAtomName(FDpy, a);
  std::string s = n ? n : "";
  if (n) XFree(n);
  return s;
}

// Format-32 property data is passed to Xlib as an array of long, here a single item holding our
// version.
void TX11Dnd::MakeAware(Window w) {
  long v = kXdndVersion;
  XChangeProperty(FDpy, w, FAware, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&v), 1);
}

// The window field defaults to the destination but names the real target when `to` is its proxy.
// With an empty event mask the message goes to the client that created `to`. The flush sends it at
// once rather than at the next pump.
void TX11Dnd::Send(Window to, Atom type, long l0, long l1, long l2, long l3, long l4, Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = FDpy;
  e.xclient.window = window ? window : to;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(FDpy, to, False, NoEventMask, &e);
  XFlush(FDpy);
}

// Removes and returns the first queued event that want accepts. Meanwhile it serves XdndSelection
// requests and the sender's piece requests that want does not claim, since a peer waiting on our
// data may be the one we wait for. Events the predicate rejects stay queued for the normal pump.
// Returns false once ms pass with neither.
bool TX11Dnd::WaitFor(const std::function<bool(XEvent&)>& want, XEvent& out, int ms) {
  // The bound is on silence, not on the whole wait: each request served is
  // the peer at work (a large drop is read in many pieces, slowly on a busy
  // machine), and the wait starts again from it.
  std::uint64_t until = Clock().Milliseconds() + static_cast<std::uint64_t>(ms);
  // Pushes the deadline a full ms past now each time a request is served.
  auto progressed = [&] { until = Clock().Milliseconds() + static_cast<std::uint64_t>(ms); };
  // The predicate is a plain function pointer that cannot capture, so what it needs travels
  // through the XPointer argument.
  struct TCtx {
    const std::function<bool(XEvent&)>* Want;
    Atom Selection;
    TX11IncrSender* Sender;
  } ctx{&want, FSelection, FSender};
  auto pred = [](::Display*, XEvent* e, XPointer p) -> Bool {
    auto* c = reinterpret_cast<TCtx*>(p);
    if (e->type == SelectionRequest && e->xselectionrequest.selection == c->Selection) return True;
    // A requestor taking a piece of our drag data asks for the next.
    if (c->Sender && c->Sender->Wants(*e)) return True;
    return (*c->Want)(*e) ? True : False;
  };
  while (true) {
    XEvent e;
    // XCheckIfEvent never blocks; it removes only an event the predicate accepts.
    while (XCheckIfEvent(FDpy, &e, pred, reinterpret_cast<XPointer>(&ctx))) {
      if (e.type == SelectionRequest && e.xselectionrequest.selection == FSelection && !want(e)) {
        ServeRequest(e.xselectionrequest);
        progressed();
        continue;
      }
      if (FSender && FSender->Wants(e) && !want(e)) {
        FSender->OnPropertyNotify(FDpy, e.xproperty);
        progressed();
        continue;
      }
      out = e;
      return true;
    }
    std::uint64_t now = Clock().Milliseconds();
    if (now >= until) return false;
    pollfd p{ConnectionNumber(FDpy), POLLIN, 0};
    // Sleeps at most 20 ms per round, so a 300 ms status wait with no traffic takes about fifteen
    // rounds.
    poll(&p, 1, static_cast<int>(std::min<std::uint64_t>(until - now, 20)));
    // Poll only says bytes are ready; XPending reads them into the queue that XCheckIfEvent
    // searches.
    XPending(FDpy);   // reads what arrived into the queue
  }
}

// ---- the source side ------------------------------------------------------------------------

void TX11Dnd::Begin(IDataObject* data, DWORD okEffects) {
  (void)okEffects;
  // The old data is released and the new one referenced before the selection is taken. The type
  // list goes on FWin because Enter names only three types and flags a longer list for the target
  // to read there.
  if (FData) FData->Release();
  FData = data;
  if (FData) FData->AddRef();
  FTarget = TSourceTarget{};
  XSetSelectionOwner(FDpy, FSelection, FWin, CurrentTime);
  std::vector<Atom> types = OfferedTypes();
  XChangeProperty(FDpy, FWin, FTypeList, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(types.data()), static_cast<int>(types.size()));
  XFlush(FDpy);
}

// Leave sends XdndLeave to any current target. The selection is given up only if FWin still owns
// it, so another program that took it keeps it.
void TX11Dnd::End() {
  Leave();
  if (FData) FData->Release();
  FData = nullptr;
  if (XGetSelectionOwner(FDpy, FSelection) == FWin) XSetSelectionOwner(FDpy, FSelection, None, CurrentTime);
  XFlush(FDpy);
}

// Each text format adds the same three names, removed as duplicates, so CF_TEXT with
// CF_UNICODETEXT gives [text/plain;charset=utf-8, UTF8_STRING, text/plain]. Registered formats,
// ids from 0xC000, go by their names, RTF also as text/rtf; other predefined formats are not
// offered.
std::vector<Atom> TX11Dnd::OfferedTypes() {
  std::vector<Atom> out;
  auto add = [&](Atom a) {
    if (std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
  };
  for (UINT f : OfferedFormats(FData)) {
    if (f == CF_TEXT || f == CF_UNICODETEXT) {
      add(FTextUtf8);
      add(FUtf8);
      add(FTextPlain);
    } else if (f == CF_HDROP) {
      add(FUriList);
    } else if (f >= 0xC000) {
      AnsiString n = GetClipboardFormatName(f);
      if (n.empty()) continue;
      add(A(n.c_str()));
      if (n == "Rich Text Format") add(FRtfMime);
    }
  }
  return out;
}

// Unicode text is preferred and ANSI text, converted to UTF-8, is the fallback. text/rtf maps back
// to the RTF format name; any other atom is matched by name against the registered formats
// offered.
bool TX11Dnd::BytesForType(Atom type, std::string& out) {
  if (!FData) return false;
  if (type == FTextUtf8 || type == FUtf8 || type == FTextPlain) {
    std::string b;
    if (FetchFormat(FData, CF_UNICODETEXT, b)) {
      HGLOBAL h = GlobalFromBytes(b);
      out = WideToUtf8(GlobalWideText(h));
      GlobalFree(h);
      return true;
    }
    if (!FetchFormat(FData, CF_TEXT, b)) return false;
    HGLOBAL h = GlobalFromBytes(b);
    out = AnsiToUtf8(GlobalText(h));
    GlobalFree(h);
    return true;
  }
  if (type == FUriList) {
    std::string b;
    if (!FetchFormat(FData, CF_HDROP, b)) return false;
    HGLOBAL h = GlobalFromBytes(b);
    out = UriListFromDropFiles(h);
    GlobalFree(h);
    return true;
  }
  std::string n = type == FRtfMime ? std::string("Rich Text Format") : AtomName(type);
  for (UINT f : OfferedFormats(FData))
    if (f >= 0xC000 && GetClipboardFormatName(f) == n) return FetchFormat(FData, f, out);
  return false;
}

// A requestor giving no property gets the target atom used as the property. A reply is always
// sent; property None in it means refusal, when no bytes exist for the target.
void TX11Dnd::ServeRequest(XSelectionRequestEvent& rq) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = FDpy;
  reply.requestor = rq.requestor;
  reply.selection = rq.selection;
  reply.target = rq.target;
  reply.time = rq.time;
  reply.property = None;
  Atom prop = rq.property == None ? rq.target : rq.property;
  std::string bytes;
  if (rq.target == A("TARGETS")) {
    std::vector<Atom> types = OfferedTypes();
    types.insert(types.begin(), A("TARGETS"));
    XChangeProperty(FDpy, rq.requestor, prop, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(types.data()), static_cast<int>(types.size()));
    reply.property = prop;
  } else if (BytesForType(rq.target, bytes)) {
    // Larger than one request, it goes in pieces.
    FSender->Put(FDpy, rq.requestor, prop, rq.target, std::move(bytes));
    reply.property = prop;
  }
  XSendEvent(FDpy, rq.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  XFlush(FDpy);
}

// An XdndProxy on w counts only if the proxy window's own XdndProxy names itself. The proxy may
// have been destroyed, so its check runs under a handler that ignores errors: the first XSync
// delivers earlier errors to the old handler, and the second collects this check's errors before
// the old one is restored.
Window TX11Dnd::ProxyOf(Window w) {
  auto windowProp = [&](Window of, Window& value) {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    value = 0;
    // The proxy may be gone: its errors are not ours to report.
    bool ok = XGetWindowProperty(FDpy, of, FProxy, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) ==
                  Success && data && type == XA_WINDOW && format == 32 && n == 1;
    if (ok) value = static_cast<Window>(*reinterpret_cast<long*>(data));
    if (data) XFree(data);
    return ok;
  };
  Window proxy = 0, self = 0;
  if (!windowProp(w, proxy) || !proxy) return 0;
  // A proxy that does not name itself is left over from a program that
  // ended: it is passed by.
  int (*old)(::Display*, XErrorEvent*) = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  XSync(FDpy, False);
  const bool valid = windowProp(proxy, self) && self == proxy;
  XSync(FDpy, False);
  XSetErrorHandler(old);
  return valid ? proxy : 0;
}

// Returns 0 when the property is missing, of another form, or not exactly one 32-bit item.
int TX11Dnd::AwareVersion(Window w) {
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  int version = 0;
  if (XGetWindowProperty(FDpy, w, FAware, 0, 1, False, XA_ATOM, &type, &format, &n, &after, &data) == Success &&
      data && n == 1 && format == 32)
    version = static_cast<int>(*reinterpret_cast<long*>(data));
  if (data) XFree(data);
  return version;
}

// Fills ours, version and to (the window that receives the messages) and returns the window named
// in them. Meeting one of our windows on the way down stops the walk with ours set and 0 returned.
// The depth cap of 32 ends the walk; a point with no child below ends it too.
Window TX11Dnd::AwareWindowAt(int rootX, int rootY, bool& ours, int& version, Window& to) {
  ours = false;
  version = 0;
  to = 0;
  // A window taking drops through a proxy: the proxy states the version
  // and receives the messages, which still name the window.
  auto takes = [&](Window w) {
    const Window proxy = ProxyOf(w);
    version = AwareVersion(proxy ? proxy : w);
    if (version <= 0) return false;
    to = proxy ? proxy : w;
    return true;
  };
  Window w = FRoot;
  // Down from the root through the windows under the point: the first one
  // that says it takes drops (a window manager's frame does not; the client
  // window inside it does).
  for (int depth = 0; depth < 32; ++depth) {
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(FDpy, FRoot, w, rootX, rootY, &x, &y, &child) || !child) break;
    w = child;
    if (FIsOurs(w)) {
      ours = true;
      return 0;
    }
    if (takes(w)) return w;
  }
  // The desktop takes drops on the root through a proxy, if at all.
  if (takes(FRoot)) return FRoot;
  return 0;
}

// Returns false when the pointer is over one of our windows, after leaving any foreign target, so
// the drag is handled locally. On a new target, Enter packs the version in the top byte and a
// more-than-three-types flag in bit 0: version 5 with five types gives 0x05000001, with the first
// three types in the last fields.
bool TX11Dnd::Over(TPoint pt, DWORD keyState, DWORD okEffects, DWORD* effect) {
  *effect = DROPEFFECT_NONE;
  bool ours = false;
  int version = 0;
  Window to = 0;
  Window w = AwareWindowAt(pt.X, pt.Y, ours, version, to);
  if (ours) {
    Leave();
    return false;
  }
  if (w != FTarget.Win) {
    Leave();
    if (!w) return true;   // another program's window that takes no drops
    FTarget = TSourceTarget{};
    FTarget.Win = w;
    FTarget.To = to;
    FTarget.Version = std::min(version, kXdndVersion);
    std::vector<Atom> types = OfferedTypes();
    long more = types.size() > 3 ? 1 : 0;
    Send(to, FEnter, static_cast<long>(FWin), (long(FTarget.Version) << 24) | more,
         types.size() > 0 ? long(types[0]) : 0, types.size() > 1 ? long(types[1]) : 0,
         types.size() > 2 ? long(types[2]) : 0, w);
  }
  // Move is suggested unless Ctrl is held or the source does not allow moving.
  Atom action = (keyState & MK_CONTROL) || !(okEffects & DROPEFFECT_MOVE) ? FActionCopy : FActionMove;
  // One position at a time: the next goes only once the last was answered,
  // and a slow answer keeps the status the target gave before.
  if (FTarget.Pending) AwaitStatus(kStatusWaitMs);
  if (!FTarget.Pending) {
    // Root coordinates are packed x in the high 16 bits and y in the low: (300, 200) gives
    // 0x012C00C8.
    Send(to, FPosition, static_cast<long>(FWin), 0, (long(pt.X) << 16) | (pt.Y & 0xFFFF), CurrentTime,
         static_cast<long>(action), w);
    FTarget.Pending = true;
    AwaitStatus(kStatusWaitMs);
  }
  // The target's action is masked by okEffects: a target choosing move when only copy is allowed
  // gives 2 & 1, so no effect.
  if (FTarget.Accepts) {
    Atom a = FTarget.Action;
    *effect = a == FActionMove ? DROPEFFECT_MOVE : a == FActionLink ? DROPEFFECT_LINK : DROPEFFECT_COPY;
    *effect &= okEffects;
  }
  return true;
}

// A status is accepted from the target or its proxy; bit 0 of the second field means it accepts,
// the fifth field is its action. On timeout Pending stays set, so Over sends no new position until
// the answer comes.
void TX11Dnd::AwaitStatus(int ms) {
  XEvent ev;
  Window target = FTarget.Win, to = FTarget.To;
  Atom statusType = FStatus;
  if (WaitFor([&](XEvent& e) {
        return e.type == ClientMessage && e.xclient.message_type == statusType &&
               (Window(e.xclient.data.l[0]) == target || Window(e.xclient.data.l[0]) == to);
      }, ev, ms)) {
    FTarget.Pending = false;
    FTarget.StatusSeen = true;
    FTarget.Accepts = ev.xclient.data.l[1] & 1;
    FTarget.Action = static_cast<Atom>(ev.xclient.data.l[4]);
  }
}

// Target state is reset whether or not a message was sent.
void TX11Dnd::Leave() {
  if (FTarget.Win) Send(FTarget.To, FLeave, static_cast<long>(FWin), 0, 0, 0, 0, FTarget.Win);
  FTarget = TSourceTarget{};
}

// FTarget is cleared before XdndDrop goes out, so a later Leave sends no XdndLeave to a target
// that has the drop. Version 5 and up take the accepted flag and action from XdndFinished; older
// targets keep the action of their last status. No XdndFinished within the wait gives no effect.
DWORD TX11Dnd::Drop(TPoint pt, DWORD keyState, DWORD okEffects) {
  (void)pt;
  (void)keyState;
  // A busy target may answer the last position late: its answer decides.
  if (FTarget.Win && FTarget.Pending) AwaitStatus(kFinishWaitMs);
  if (!FTarget.Win || !FTarget.Accepts) {
    Leave();
    return DROPEFFECT_NONE;
  }
  Window target = FTarget.Win, to = FTarget.To;
  Atom action = FTarget.Action;
  int version = FTarget.Version;
  FTarget = TSourceTarget{};
  Send(to, FDrop, static_cast<long>(FWin), 0, CurrentTime, 0, 0, target);
  XEvent ev;
  Atom finished = FFinished;
  // While the target reads the data we serve its requests; its end tells
  // what it did with it.
  if (!WaitFor([&](XEvent& e) {
        // A target behind a proxy may answer as either.
        return e.type == ClientMessage && e.xclient.message_type == finished &&
               (Window(e.xclient.data.l[0]) == target || Window(e.xclient.data.l[0]) == to);
      }, ev, kFinishWaitMs))
    return DROPEFFECT_NONE;
  if (version >= 5) {
    if (!(ev.xclient.data.l[1] & 1)) return DROPEFFECT_NONE;
    action = static_cast<Atom>(ev.xclient.data.l[2]);
  }
  DWORD effect = action == FActionMove ? DROPEFFECT_MOVE : action == FActionLink ? DROPEFFECT_LINK : DROPEFFECT_COPY;
  return effect & okEffects;
}

// ---- the target side ---------------------------------------------------------------------------

DWORD TX11Dnd::KeyStateNow() {
  Window r, c;
  int rx, ry, wx, wy;
  unsigned mask = 0;
  XQueryPointer(FDpy, FRoot, &r, &c, &rx, &ry, &wx, &wy, &mask);
  DWORD k = MK_LBUTTON;
  if (mask & ShiftMask) k |= MK_SHIFT;
  if (mask & ControlMask) k |= MK_CONTROL;
  if (mask & Mod1Mask) k |= MK_ALT;
  return k;
}

// A new Enter ends any foreign drag before it. Bit 0 of the second field means the types are in
// the source's XdndTypeList, read up to 256 items; otherwise up to three come from the last three
// fields, zeros skipped.
void TX11Dnd::OnEnter(XClientMessageEvent& m) {
  if (FForeignData) {
    ForeignDragLeave();
    FForeignData->Forget();
    FForeignData->Release();
    FForeignData = nullptr;
  }
  FForeignSource = static_cast<Window>(m.data.l[0]);
  FForeignOver = m.window;
  FForeignTypes.clear();
  if (m.data.l[1] & 1) {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(FDpy, FForeignSource, FTypeList, 0, 256, False, XA_ATOM, &type, &format, &n, &after,
                           &data) == Success && data) {
      if (format == 32)
        for (unsigned long i = 0; i < n; ++i) FForeignTypes.push_back(static_cast<Atom>(reinterpret_cast<long*>(data)[i]));
      XFree(data);
    }
  } else {
    for (int i = 2; i < 5; ++i)
      if (m.data.l[i]) FForeignTypes.push_back(static_cast<Atom>(m.data.l[i]));
  }
  FForeignData = new TForeignData(*this, FForeignTypes);
  FForeignData->AddRef();
}

namespace {
// A source suggesting move gives copy and move; one suggesting copy, or any other action, gives
// copy alone.
DWORD AllowedFor(Atom action, Atom copy, Atom move, Atom link) {
  // Copying is always offered; the action the source suggests beside it.
  DWORD allowed = DROPEFFECT_COPY;
  if (action == move) allowed |= DROPEFFECT_MOVE;
  if (action == link) allowed |= DROPEFFECT_LINK;
  (void)copy;
  return allowed;
}
}  // namespace

// Messages from any source but the current one are ignored. Each 16-bit coordinate is cast to
// short, so 0xFFFF gives -1. The point and allowed effects are kept because XdndDrop carries no
// position.
void TX11Dnd::OnPosition(XClientMessageEvent& m) {
  Window source = static_cast<Window>(m.data.l[0]);
  if (source != FForeignSource || !FForeignData) return;
  FForeignOver = m.window;
  int x = static_cast<int>((static_cast<unsigned long>(m.data.l[2]) >> 16) & 0xFFFF);
  int y = static_cast<int>(static_cast<unsigned long>(m.data.l[2]) & 0xFFFF);
  DWORD allowed = AllowedFor(static_cast<Atom>(m.data.l[4]), FActionCopy, FActionMove, FActionLink);
  DWORD effect = ForeignDragOver(FForeignData, Point(short(x), short(y)), KeyStateNow(), allowed);
  // Move wins over copy, and copy over link, when the effect has several bits.
  Atom action = effect & DROPEFFECT_MOVE ? FActionMove : effect & DROPEFFECT_COPY ? FActionCopy
                : effect & DROPEFFECT_LINK ? FActionLink : None;
  // Bit 1: send positions even inside this window (the caret follows).
  Send(source, FStatus, static_cast<long>(m.window), (effect ? 1 : 0) | 2, 0, 0, static_cast<long>(action));
  FLastPoint = Point(short(x), short(y));
  FLastAllowed = allowed;
}

// A Leave from another source than the current one is ignored.
void TX11Dnd::OnLeave(XClientMessageEvent& m) {
  if (static_cast<Window>(m.data.l[0]) != FForeignSource) return;
  ForeignDragLeave();
  if (FForeignData) {
    FForeignData->Forget();
    FForeignData->Release();
  }
  FForeignData = nullptr;
  FForeignSource = 0;
}

// The drop's timestamp is kept in FDropTime for the fetches ForeignDrop makes. The left button is
// cleared, having been released. Bit 0 of the finished message's second field says the drop was
// taken, the third field names the action.
void TX11Dnd::OnDrop(XClientMessageEvent& m) {
  Window source = static_cast<Window>(m.data.l[0]);
  if (source != FForeignSource || !FForeignData) return;
  FDropTime = static_cast<::Time>(m.data.l[2]);
  DWORD effect = ForeignDrop(FForeignData, FLastPoint, KeyStateNow() & ~DWORD(MK_LBUTTON), FLastAllowed);
  Atom action = effect & DROPEFFECT_MOVE ? FActionMove : effect & DROPEFFECT_COPY ? FActionCopy
                : effect & DROPEFFECT_LINK ? FActionLink : None;
  Send(source, FFinished, static_cast<long>(m.window), effect ? 1 : 0, static_cast<long>(action), 0, 0);
  FForeignData->Forget();
  FForeignData->Release();
  FForeignData = nullptr;
  FForeignSource = 0;
  // Reset so that no later fetch uses this drop's timestamp.
  FDropTime = CurrentTime;
}

// The property is deleted first so a value left from an earlier fetch is never read as this
// answer. A SelectionNotify with property None is a refusal.
bool TX11Dnd::Fetch(Atom type, ::Time time, std::string& out) {
  out.clear();
  XDeleteProperty(FDpy, FWin, FProp);
  XConvertSelection(FDpy, FSelection, type, FProp, FWin, time);
  XFlush(FDpy);
  XEvent ev;
  Window me = FWin;
  if (!WaitFor([&](XEvent& e) { return e.type == SelectionNotify && e.xselection.requestor == me; }, ev,
               kFetchWaitMs))
    return false;
  if (ev.xselection.property == None) return false;
  // A large answer comes in pieces; each must come in time, the whole
  // within the bound.
  Atom prop = FProp;
  // Waits for each new piece, each wait bounded by kFetchWaitMs of silence.
  auto next = [&] {
    return WaitFor([&](XEvent& e) {
      return e.type == PropertyNotify && e.xproperty.window == me && e.xproperty.atom == prop &&
             e.xproperty.state == PropertyNewValue;
    }, ev, kFetchWaitMs);
  };
  // Reading the answer, in one part or in pieces, is left to X11ReadSelectionProperty, with
  // kMaxFetch bytes as the limit.
  return X11ReadSelectionProperty(FDpy, FWin, FProp, kMaxFetch, next, out);
}

// Returns true when the event belongs to the drag and was consumed here.
bool TX11Dnd::HandleEvent(XEvent& ev) {
  if (ev.type == SelectionRequest && ev.xselectionrequest.selection == FSelection) {
    ServeRequest(ev.xselectionrequest);
    return true;
  }
  if (ev.type != ClientMessage) return false;
  XClientMessageEvent& m = ev.xclient;
  if (m.message_type == FEnter) OnEnter(m);
  else if (m.message_type == FPosition) OnPosition(m);
  else if (m.message_type == FLeave) OnLeave(m);
  else if (m.message_type == FDrop) OnDrop(m);
  else if (m.message_type == FStatus || m.message_type == FFinished) {
    // a late answer to a drag already over
  } else {
    return false;
  }
  return true;
}

// ---- conversions -------------------------------------------------------------------------------

std::string TX11Dnd::UriListFromDropFiles(HGLOBAL h) {
  std::vector<AnsiString> files;
  ReadDropFiles(h, files);
  std::string out;
  static const char hex[] = "0123456789ABCDEF";
  for (const AnsiString& f : files) {
    out += "file://";
    for (unsigned char c : AnsiToUtf8(f)) {
      bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   std::strchr("/-_.~", c);
      if (plain && c) {
        out.push_back(static_cast<char>(c));
      } else {
        out.push_back('%');
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 15]);
      }
    }
    out += "\r\n";
  }
  return out;
}

std::vector<AnsiString> TX11Dnd::FilesFromUriList(std::string_view list) {
  std::vector<AnsiString> out;
  size_t at = 0;
  while (at < list.size()) {
    size_t end = list.find('\n', at);
    if (end == std::string_view::npos) end = list.size();
    std::string_view line = list.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    // Only local files: "file:///path" or "file://localhost/path".
    if (line.substr(0, 7) != "file://") continue;
    std::string_view rest = line.substr(7);
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos) continue;
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") continue;
    std::string path;
    bool bad = false;
    for (size_t i = slash; i < rest.size(); ++i) {
      if (rest[i] == '%') {
        // An escape needs two characters after the '%', otherwise both digits count as missing.
        int hi = i + 2 < rest.size() ? HexDigit(rest[i + 1]) : -1, lo = i + 2 < rest.size() ? HexDigit(rest[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
          bad = true;
          break;
        }
        char c = static_cast<char>(hi * 16 + lo);
        if (c == '\0') {
          bad = true;
          break;
        }
        path.push_back(c);
        i += 2;
      } else {
        path.push_back(rest[i]);
      }
    }
    if (!bad && !path.empty()) out.push_back(Utf8ToAnsi(path));
  }
  return out;
}

}  // namespace host
