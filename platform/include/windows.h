// The subset of the Win32 API that Velmora uses, declared for hosts without Windows.
// Names, types and values are the platform's; the implementation lives in platform/.
// Only what the application, the framework and the layer's own controls need is here.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define CONST const

// ---- basic types -------------------------------------------------------------------------------

typedef int BOOL;
typedef unsigned char BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
// LONG is a fixed 32-bit integer rather than the host's long, which is 64 bits on most Linux
// hosts, so RECT, POINT and the other structures keep the platform's layout.
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef short SHORT;
typedef unsigned short USHORT;
typedef int INT;
typedef unsigned int UINT;
typedef char CHAR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef void* LPVOID;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t INT_PTR;
typedef std::intptr_t LONG_PTR;
// WPARAM is unsigned and LPARAM signed, both as wide as a pointer, so a message can carry a
// pointer in either; pairs of words go in through MAKEWPARAM and MAKELPARAM.
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef WORD ATOM;
typedef LONG HRESULT;
typedef DWORD COLORREF;

// BOOL is a plain int and a callee may answer any non-zero value for true, so results are tested
// against FALSE rather than compared with TRUE.
#define TRUE 1
#define FALSE 0

// Each handle type becomes a pointer to its own incomplete struct, so passing an HWND where an
// HICON is asked for fails to compile, and nothing can be read through either.
#define DECLARE_HANDLE(name)                                                                       \
    struct name##__;                                                                               \
    typedef struct name##__* name
// HGDIOBJ is untyped, so bitmaps and brushes convert to it implicitly for GetObjectA and
// DeleteObject; HCURSOR is the very type HICON is, and HMODULE is HINSTANCE.
typedef void* HANDLE;
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HBITMAP);
typedef HANDLE HGDIOBJ;
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR(WINAPI* FARPROC)(void);
typedef BYTE* PBYTE;
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);

// ---- macros ------------------------------------------------------------------------------------

// Each part is cut to its width first: MAKELONG(0x12345, 0) is 0x2345.
#define LOBYTE(w) ((BYTE)(((std::uintptr_t)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((std::uintptr_t)(w)) >> 8) & 0xff))
// Coordinates packed into an LPARAM are signed, but these answer unsigned: for x = -1 LOWORD gives
// 0xFFFF, so a reader casts to SHORT to get -1 back. HIWORD(0x12345678) is 0x1234.
#define LOWORD(l) ((WORD)(((std::uintptr_t)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((std::uintptr_t)(l)) >> 16) & 0xffff))
// The first argument is the low byte: MAKEWORD(0x12, 0x34) is 0x3412.
#define MAKEWORD(a, b) ((WORD)(LOBYTE(a) | ((WORD)LOBYTE(b)) << 8))
#define MAKELONG(a, b)                                                                             \
    ((LONG)(((WORD)(((std::uintptr_t)(a)) & 0xffff)) |                                             \
            ((DWORD)((WORD)(((std::uintptr_t)(b)) & 0xffff))) << 16))
// Through DWORD, so a high word of 0x8000 or more gives a positive value where the type is
// wider than 32 bits.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// An integer resource id or atom, passed where a name is asked for.
#define MAKEINTRESOURCEA(i) ((LPSTR)((std::uintptr_t)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define MAKEINTATOM(i) ((LPSTR)((std::uintptr_t)((WORD)(i))))
#define IS_INTRESOURCE(r) ((((std::uintptr_t)(r)) >> 16) == 0)
#define CLR_INVALID 0xFFFFFFFF
// Red is the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412, the reverse of the 0xRRGGBB order
// the testing header's pixelAt answers.
#define RGB(r, g, b)                                                                               \
    ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)

// ---- structures --------------------------------------------------------------------------------

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT;

// right and bottom are exclusive, so the width is right - left and a rectangle with left equal to
// right is empty.
typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

// The caller sets cbSize to sizeof(WNDCLASSEXA); cbWndExtra reserves per-window bytes that
// GetWindowLongA reaches with non-negative indexes.
typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA;

// WM_NCCREATE and WM_CREATE carry a pointer to this in lParam; lpCreateParams is the last argument
// given to CreateWindowExA. Height comes before width here, in the platform's order.
typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA;

// A WM_GETMINMAXINFO handler gets this through lParam and overwrites ptMinTrackSize or
// ptMaxTrackSize to bound how far the window can be resized.
typedef struct tagMINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO;

// BeginPaint fills this; rcPaint is the part of the client area that needs painting, in client
// coordinates.
typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT;

// The hbmMask and hbmColor that GetIconInfo hands out are new bitmaps the caller releases with
// DeleteObject.
typedef struct _ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
} ICONINFO, *PICONINFO;

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP;

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME;

// WM_NOTIFY carries a pointer to this in lParam; idFrom is the sending control's id.
typedef struct tagNMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR;

// ---- window messages ---------------------------------------------------------------------------

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_CANCELMODE 0x001F
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_SETICON 0x0080
#define WM_NOTIFY 0x004E
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_CAPTURECHANGED 0x0215
#define WM_MOUSELEAVE 0x02A3
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
// Messages from WM_USER up to WM_APP are for a window class's own use, DM_GETDEFID among them;
// from WM_APP up they belong to the application.
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_ACTIVATE
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_SIZE
#define SIZE_RESTORED 0

// WM_SYSCOMMAND
#define SC_CLOSE 0xF060

// WM_NCHITTEST
#define HTTRANSPARENT (-1)
// HTTRANSPARENT from WM_NCHITTEST passes the click on to the window beneath; HTCLIENT keeps it for
// the client area.
#define HTNOWHERE 0
#define HTCLIENT 1

// mouse key flags
#define MK_LBUTTON 0x0001
// Mouse messages carry these flags in wParam, the buttons and modifiers held when the message was
// made, and the pointer position packed into lParam.
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// ---- styles ------------------------------------------------------------------------------------

#define WS_OVERLAPPED 0x00000000L
// WS_TABSTOP and WS_GROUP share their bits with the caption buttons: on a child window they are
// dialog-keyboard flags, on a top-level window the maximize and minimize boxes.
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_GROUP 0x00020000L
#define WS_THICKFRAME 0x00040000L
#define WS_SYSMENU 0x00080000L
#define WS_DLGFRAME 0x00400000L
#define WS_BORDER 0x00800000L
// WS_CAPTION is WS_BORDER together with WS_DLGFRAME: 0x00800000 | 0x00400000.
#define WS_CAPTION 0x00C00000L
#define WS_DISABLED 0x08000000L
#define WS_VISIBLE 0x10000000L
#define WS_CHILD 0x40000000L
#define WS_POPUP 0x80000000L
#define WS_OVERLAPPEDWINDOW                                                                        \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
// A class without CS_DBLCLKS gets a quick second click as another WM_LBUTTONDOWN, never as
// WM_LBUTTONDBLCLK.
#define CS_DBLCLKS 0x0008

// Atoms below this are integers; registered class atoms start here.
#define MAXINTATOM 0xC000

#define CW_USEDEFAULT ((int)0x80000000)

// These indexes are negative so they cannot clash with byte offsets into a window's cbWndExtra
// area.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_ID (-12)
#define GWLP_USERDATA (-21)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

// ---- buttons, edit boxes, dialog keyboard ------------------------------------------------------

#define BS_PUSHBUTTON 0x00000000L
// The low four bits, BS_TYPEMASK, pick the kind of button, so a default button is tested as (style
// & BS_TYPEMASK) == BS_DEFPUSHBUTTON; BS_ICON and BS_BITMAP lie above the mask and combine with
// any kind.
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_GROUPBOX 0x00000007L
#define BS_TYPEMASK 0x0000000FL
#define BS_ICON 0x00000040L
#define BS_BITMAP 0x00000080L

// BN_CLICKED and the EN_ codes arrive in WM_COMMAND's high word of wParam, with the control's id
// in the low word and its handle in lParam.
#define BN_CLICKED 0
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

#define ES_LEFT 0x0000L
#define ES_MULTILINE 0x0004L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_READONLY 0x0800L

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// EM_GETSEL answers the selection's start in its low word and its end in its high word.
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5

// WM_GETDLGCODE answers these flags; IsDialogMessageA keeps Tab, the arrows and Enter for dialog
// navigation unless the focused control asks for them.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// The answer is MAKELRESULT(id, DC_HASDEFID): the default button's id in the low word, DC_HASDEFID
// in the high word.
#define DM_GETDEFID (WM_USER + 0)
#define DC_HASDEFID 0x534B
#define IDOK 1
#define IDCANCEL 2

// ---- images, icons, cursors, colours -----------------------------------------------------------

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x00000000
#define LR_DEFAULTSIZE 0x00000040
#define LR_SHARED 0x00008000

// IDI_APPLICATION and IDC_ARROW carry the same number; whether LoadIconA or LoadCursorA is called
// decides which is meant.
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)

// Indexes for GetSysColor; as a class background they are passed as (HBRUSH)(index + 1), so
// COLOR_WINDOW gives 6 and index 0 never reads as no brush.
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNTEXT 18

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXFIXEDFRAME 7
#define SM_CYFIXEDFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXSIZEFRAME 32
#define SM_CYSIZEFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60
#define SM_CXPADDEDBORDER 92

// ---- virtual keys ------------------------------------------------------------------------------

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
// Key messages carry the generic VK_SHIFT, VK_CONTROL and VK_MENU (Alt); the sided codes from
// VK_LSHIFT on are what GetKeyState and GetAsyncKeyState can tell apart.
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
// Letters and digits have no names here: their virtual keys are their uppercase ASCII codes, 'A'
// 0x41 and '0' 0x30.
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
// Keypad digits are consecutive, VK_NUMPAD0 + n for digit n, and so are the function keys: VK_F4
// is VK_F1 + 3.
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA // ;: on a US keyboard
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF   // /? on a US keyboard
#define VK_OEM_3 0xC0   // `~ on a US keyboard
#define VK_OEM_4 0xDB   // [{ on a US keyboard
#define VK_OEM_5 0xDC   // \| on a US keyboard
#define VK_OEM_6 0xDD   // ]} on a US keyboard
#define VK_OEM_7 0xDE   // '" on a US keyboard
#define VK_OEM_102 0xE2 // <> beside the left Shift of a 102-key keyboard
#define VK_PACKET 0xE7  // a character typed without a key of its own

// ---- PeekMessage -------------------------------------------------------------------------------

#define PM_NOREMOVE 0x0000
// PM_NOREMOVE leaves the message queued, so the next retrieval returns it again.
#define PM_REMOVE 0x0001

// ---- functions ---------------------------------------------------------------------------------

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass);
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* windowClass);

// With a null parent the window is top-level; for a WS_CHILD window the menu argument carries the
// control id GetDlgCtrlID answers.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID parameter);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
HWND WINAPI GetParent(HWND window);
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
BOOL WINAPI IsWindowEnabled(HWND window);
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
// Grows a client rectangle by the frame and caption the style adds, giving the outer size to pass
// to CreateWindowExA.
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
int WINAPI GetDlgCtrlID(HWND window);
LONG WINAPI GetWindowLongA(HWND window, int index);
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);
// bufferSize counts the terminating null; the answer is the number of characters copied without
// it.
int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int bufferSize);
int WINAPI GetWindowTextLengthA(HWND window);
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
int WINAPI GetClassNameA(HWND window, LPSTR buffer, int bufferSize);
BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam);
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// SendMessageA runs the target's window procedure and returns its answer; PostMessageA only queues
// the message and returns at once.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// GetMessageA answers FALSE once it retrieves WM_QUIT, which ends a message loop; under the
// testing layer a wait with the script run dry throws instead.
BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax);
BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax,
                         UINT removeMessage);
BOOL WINAPI TranslateMessage(const MSG* message);
LRESULT WINAPI DispatchMessageA(const MSG* message);
void WINAPI PostQuitMessage(int exitCode);
BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG message);

HWND WINAPI SetFocus(HWND window);
HWND WINAPI GetFocus(void);
HWND WINAPI SetCapture(HWND window);
BOOL WINAPI ReleaseCapture(void);
HWND WINAPI GetCapture(void);
// The high bit (0x8000) marks a key held down, so a down key gives a negative SHORT; GetKeyState's
// low bit is the toggle, as for Caps Lock.
SHORT WINAPI GetAsyncKeyState(int virtualKey);
SHORT WINAPI GetKeyState(int virtualKey);
// keyState points at 256 bytes, one per virtual key, each with its high bit set while that key is
// down.
BOOL WINAPI GetKeyboardState(PBYTE keyState);
BOOL WINAPI SetKeyboardState(PBYTE keyState);

// A null rect invalidates the whole client area; the painting itself happens later, in the
// WM_PAINT handler between BeginPaint and EndPaint.
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL WINAPI UpdateWindow(HWND window);
HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
int WINAPI FillRect(HDC deviceContext, const RECT* rect, HBRUSH brush);
DWORD WINAPI GetSysColor(int index);
int WINAPI GetSystemMetrics(int index);
UINT WINAPI GetACP(void);

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height,
                         UINT flags);
BOOL WINAPI GetIconInfo(HICON icon, PICONINFO information);
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
BOOL WINAPI DeleteObject(HGDIOBJ object);
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procedureName);

// The program's entry point, called by the runtime's start-up code.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);
