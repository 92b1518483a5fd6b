// The X11 display: real windows on a desktop (or under Xvfb). Each top-level
// window of ours is an X window showing its image; popups without a caption
// are override-redirect windows. Keyboard text comes through the input
// method and reaches the windows as Windows-1252 characters; the CLIPBOARD
// selection is served and read as UTF-8 text.
#pragma once
#include <map>
#include <string>

#include "host/win/display.h"

union _XEvent;

namespace host {

class TX11Display : public IDisplay {
public:
  explicit TX11Display(const char* displayName);   // raises Exception when it cannot connect
  ~TX11Display() override;
  const char* Name() const override { return "x11"; }
  TRect ScreenRect() override;
  TRect WorkArea() override;
  void WindowCreated(HWND wnd) override;
  void WindowDestroyed(HWND wnd) override;
  void WindowVisibility(HWND wnd, bool visible) override;
  void WindowBounds(HWND wnd, const TRect& outer) override;
  void WindowTitle(HWND wnd, std::string_view ansiTitle) override;
  void WindowRaised(HWND wnd) override;
  void WindowShape(HWND wnd, const std::vector<TRect>* rects) override;
  void WindowFocus(HWND wnd) override;
  void Present(HWND wnd, const TRect& r) override;
  void CursorChanged(TCursorShape shape, bool visible) override;
  void ImageCursorChanged(const TCursorImage& image, bool visible) override;
  void ClipboardOwned() override;
  bool ForeignClipboardText(std::string& utf8) override;
  bool ClipboardHeldElsewhere() override;
  bool ForeignClipboardTargets(std::vector<std::string>& names) override;
  bool ForeignClipboardBytes(std::string_view target, std::string& bytes) override;
  void WindowMaximized(HWND wnd, bool maximized) override;
  void DialogShown(HWND wnd, std::string_view kind, std::string_view caption, std::string_view text,
                   UINT flags) override;
  bool Pump(int timeoutMs) override;
  // Drags to other programs: host/display/x11dnd.cpp.
  void DragBegin(IDataObject* data, DWORD okEffects) override;
  bool DragOverForeign(TPoint pt, DWORD keyState, DWORD okEffects, DWORD* effect) override;
  void DragLeaveForeign() override;
  DWORD DragDropForeign(TPoint pt, DWORD keyState, DWORD okEffects) override;
  void DragEnd() override;

private:
  void ShowCursorOf(unsigned long cursor);   // an X Cursor
  struct TImpl;
  TImpl* F;
  bool WaitHelperEvent(int type, _XEvent& ev);
  bool ReadForeignText(std::string& utf8);
  bool ConvertForeign(unsigned long target, std::string& bytes);
  void ServeSelection(const _XEvent& request);
  bool ServeNextPiece(const _XEvent& ev);
  void ReadWmState(HWND h);
  void ReadFrameExtents(HWND h);
  void ReportBounds(HWND h);
  void SetStateProperty(HWND h);
};

}  // namespace host
