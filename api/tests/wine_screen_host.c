/* A host written in C that loads tlumacz.dll at run time, as the accounting
 * application does, and shows the library's windows on screen (the tests of
 * scripts/wine-screen-tests drive them with keys on a virtual X server).
 *
 *   wine_screen_host choose CORE   calls TXTSELECTLANGUAGE, which blocks
 *                                  until the dialog closes; prints the result
 *                                  and DrukarkaJezykWydruku.
 *   wine_screen_host headless CORE the same after asking for the headless
 *                                  backend; prints "backend 0" first.
 *   wine_screen_host print CORE    chooses the window backend first
 *                                  ("backend 1": on screen), then prints a
 *                                  document with a phrase that has no
 *                                  translation; TXTEND shows the notice and
 *                                  returns when it is closed ("printed").
 *   wine_screen_host editor CORE   opens the editor, which returns at once,
 *                                  prints how many of its windows are
 *                                  visible right then ("visible N"), and
 *                                  runs the host's own message loop (no
 *                                  call of the library's loop) until no
 *                                  window of the program is left on screen;
 *                                  prints the smallest client area that the
 *                                  first window shown can be given
 *                                  ("minimum W H"), as the platform asks it.
 *   wine_screen_host owned CORE    shows a window of its own, "Gospodarz",
 *                                  then calls TXTSELECTLANGUAGE as "choose"
 *                                  does; while the dialog waits it prints
 *                                  "during enabled E owner O" (E: whether
 *                                  its window takes input, O: whether the
 *                                  dialog belongs to it) and "waiting";
 *                                  after the call "after enabled E active A"
 *                                  (A: whether its window is active again).
 *   wine_screen_host twice CORE    as "owned", and while the dialog waits it
 *                                  calls TXTSELECTLANGUAGE once more:
 *                                  "second R" with what that gave, and
 *                                  "dialogs N", the "Drukowanie" windows
 *                                  shown after it.
 *   wine_screen_host look TITLE    (no library) what a person sees of the
 *                                  shown window titled TITLE (else the
 *                                  first whose title begins so), in the
 *                                  program that runs it:
 *                                  "default CAPTION" for each push button
 *                                  drawn as the default (its caption as it
 *                                  shows, without the mnemonic's mark),
 *                                  "text TEXT" for each edit control of
 *                                  several lines, "label TEXT" for each
 *                                  label (its line breaks as " | "), "focus CLASS"
 *                                  for the control with the input focus,
 *                                  and for a list view "rows FIRST LAST
 *                                  current N", its rows in view and its
 *                                  focused row, numbered from 1, with
 *                                  "first-row X Y", the screen point of the
 *                                  middle of its first row in view; "tip W
 *                                  H" for each tooltip shown by that
 *                                  program.
 *   wine_screen_host resize TITLE W H  (no library) gives that window the
 *                                  outer size W x H, as dragging its frame
 *                                  does.
 *
 * CORE is the core directory (KatalogOsnowy). Prints "ready" once the call
 * is made and what it returned; exits 0 when the library answered. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>
/* after windows.h, which it needs */
#include <shellapi.h>

#include "tlumacz/tlumacz.h"

typedef void (*set_variable_function)(const char*, const char*);
typedef char* (*variable_function)(const char*);
typedef int (*int_function)(void);
typedef int (*int_int_function)(int);
typedef void (*void_function)(void);
typedef char* (*translate_function)(const char*, int, const char*, const char*);
typedef void (*free_function)(void*);

static HMODULE library;

static void (*find(const char* name))(void) {
  void (*function)(void) = (void (*)(void))GetProcAddress(library, name);
  if (!function) {
    printf("no function %s in tlumacz.dll\n", name);
    exit(3);
  }
  return function;
}

static HWND first_shown = NULL;
static BOOL CALLBACK count_shown(HWND window, LPARAM count) {
  if (!IsWindowVisible(window)) return TRUE;
  if (!first_shown) first_shown = window;
  ++*(int*)count;
  return TRUE;
}

/* The client area of the smallest size the window's procedure allows. */
static void print_minimum(HWND window) {
  MINMAXINFO info;
  RECT frame = {0, 0, 0, 0};
  memset(&info, 0, sizeof info);
  SendMessageW(window, WM_GETMINMAXINFO, 0, (LPARAM)&info);
  AdjustWindowRectEx(&frame, (DWORD)GetWindowLongPtrW(window, GWL_STYLE), FALSE, 0);
  printf("minimum %ld %ld\n", info.ptMinTrackSize.x - (frame.right - frame.left),
         info.ptMinTrackSize.y - (frame.bottom - frame.top));
  fflush(stdout);
}

/* The host's loop ends once the windows it saw are all gone. */
static int seen = 0;
static void CALLBACK look(HWND window, UINT message, UINT_PTR id, DWORD time) {
  int shown = 0;
  (void)window, (void)message, (void)id, (void)time;
  EnumThreadWindows(GetCurrentThreadId(), count_shown, (LPARAM)&shown);
  if (shown && !seen) print_minimum(first_shown);
  if (shown) seen = 1;
  if (seen && !shown) PostQuitMessage(0);
}

static int run_editor(void) {
  MSG message;
  int opened = ((int_function)find("tlumacz_editor_open"))();
  int visible = 0;
  printf("ready %d\n", opened);
  EnumThreadWindows(GetCurrentThreadId(), count_shown, (LPARAM)&visible);
  printf("visible %d\n", visible);
  fflush(stdout);
  if (!opened) return 1;
  SetTimer(NULL, 0, 200, look);
  while (GetMessageW(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  printf("closed\n");
  return 0;
}

static int run_choose(int headless) {
  char* chosen;
  int result;
  if (headless) printf("backend %d\n", ((int_int_function)find("tlumacz_select_window_backend"))(1));
  printf("ready\n");
  fflush(stdout);
  result = ((int_function)find("TXTSELECTLANGUAGE"))();
  chosen = ((variable_function)find("tlumacz_public_variable"))("DrukarkaJezykWydruku");
  printf("%d %s\n", result, chosen ? chosen : "(none)");
  ((free_function)find("tlumacz_free"))(chosen);
  return 0;
}

static HWND host_window = NULL;
static int call_twice = 0;

static HWND make_host_window(void) {
  WNDCLASSW c;
  HWND window;
  memset(&c, 0, sizeof c);
  c.lpfnWndProc = DefWindowProcW;
  c.hInstance = GetModuleHandleW(NULL);
  c.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  c.lpszClassName = L"WineScreenHost";
  RegisterClassW(&c);
  window = CreateWindowExW(0, L"WineScreenHost", L"Gospodarz", WS_OVERLAPPEDWINDOW, 20, 20, 400, 300, NULL,
                           NULL, GetModuleHandleW(NULL), NULL);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  SetForegroundWindow(window);
  return window;
}

static BOOL CALLBACK count_dialogs(HWND window, LPARAM count) {
  wchar_t title[32];
  if (IsWindowVisible(window) && GetWindowTextW(window, title, 32) && wcscmp(title, L"Drukowanie") == 0) {
    ++*(int*)count;
  }
  return TRUE;
}

/* Once the dialog is shown: what the host's window can do meanwhile. */
static void CALLBACK while_waiting(HWND window, UINT message, UINT_PTR id, DWORD time) {
  HWND dialog = FindWindowW(NULL, L"Drukowanie");
  (void)window, (void)message, (void)time;
  if (!dialog || !IsWindowVisible(dialog)) return;
  KillTimer(NULL, id);
  printf("during enabled %d owner %d\n", IsWindowEnabled(host_window) ? 1 : 0,
         GetWindow(dialog, GW_OWNER) == host_window ? 1 : 0);
  if (call_twice) {
    int dialogs = 0;
    printf("second %d\n", ((int_function)find("TXTSELECTLANGUAGE"))());
    EnumThreadWindows(GetCurrentThreadId(), count_dialogs, (LPARAM)&dialogs);
    printf("dialogs %d\n", dialogs);
  }
  printf("waiting\n");
  fflush(stdout);
}

static int run_owned(int twice) {
  MSG message;
  call_twice = twice;
  host_window = make_host_window();
  /* The host's window is drawn and active before the call. */
  while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  SetTimer(NULL, 0, 200, while_waiting);
  run_choose(0);
  printf("after enabled %d active %d\n", IsWindowEnabled(host_window) ? 1 : 0,
         GetActiveWindow() == host_window ? 1 : 0);
  fflush(stdout);
  return 0;
}

static int run_print(void) {
  free_function free_text = (free_function)find("tlumacz_free");
  printf("backend %d\n", ((int_int_function)find("tlumacz_select_window_backend"))(0));
  fflush(stdout);
  free_text(((variable_function)find("TXTLANGUAGE"))("angielski"));
  free_text(((variable_function)find("TXTDOCUMENT"))("Faktura"));
  ((void_function)find("TXTBEGIN"))();
  free_text(((translate_function)find("TXTTRANSLATE"))("Nowa fraza", TLUMACZ_SWITCH_ABSENT, NULL, NULL));
  ((void_function)find("TXTEND"))();
  printf("printed\n");
  return 0;
}

/* The shown window titled exactly so, else the first whose title begins so. */
static const wchar_t* looked_for;
static HWND looked_at;
static BOOL CALLBACK find_titled(HWND window, LPARAM unused) {
  wchar_t title[256];
  (void)unused;
  if (!IsWindowVisible(window) || !GetWindowTextW(window, title, 256)) return TRUE;
  if (wcscmp(title, looked_for) == 0) {
    looked_at = window;
    return FALSE;
  }
  if (!looked_at && wcsncmp(title, looked_for, wcslen(looked_for)) == 0) looked_at = window;
  return TRUE;
}

static void print_utf8(const char* label, const wchar_t* text) {
  char utf8[4096];
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
  printf("%s %s\n", label, utf8);
}

/* A caption as it shows: "&" marks the mnemonic, "&&" is one "&". */
static wchar_t* without_mnemonic(wchar_t* caption) {
  wchar_t* to = caption;
  const wchar_t* from;
  for (from = caption; *from; ++from) {
    if (*from == L'&' && from[1]) ++from;
    *to++ = *from;
  }
  *to = 0;
  return caption;
}

static BOOL CALLBACK look_at_control(HWND control, LPARAM unused) {
  wchar_t class_name[64], caption[128];
  (void)unused;
  GetClassNameW(control, class_name, 64);
  if (_wcsicmp(class_name, L"Button") == 0 &&
      (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    GetWindowTextW(control, caption, 128);
    print_utf8("default", without_mnemonic(caption));
  }
  if (_wcsicmp(class_name, L"Edit") == 0 && (GetWindowLongW(control, GWL_STYLE) & ES_MULTILINE)) {
    /* Another program's edit control keeps its text apart from its caption. */
    wchar_t text[1024];
    SendMessageW(control, WM_GETTEXT, 1024, (LPARAM)text);
    print_utf8("text", text);
  }
  if (_wcsicmp(class_name, L"Static") == 0) {
    /* A label's lines, each line break (CR LF) shown as " | ". */
    wchar_t text[1024], lines[2048];
    const wchar_t* from;
    wchar_t* to = lines;
    GetWindowTextW(control, text, 1024);
    for (from = text; *from; ++from) {
      if (*from == L'\r') continue;
      if (*from == L'\n') {
        *to++ = L' ', *to++ = L'|', *to++ = L' ';
      } else {
        *to++ = *from;
      }
    }
    *to = 0;
    print_utf8("label", lines);
  }
  if (_wcsicmp(class_name, L"SysListView32") == 0) {
    int top = (int)SendMessageW(control, 0x1027 /* LVM_GETTOPINDEX */, 0, 0);
    int per_page = (int)SendMessageW(control, 0x1028 /* LVM_GETCOUNTPERPAGE */, 0, 0);
    int focused = (int)SendMessageW(control, 0x100C /* LVM_GETNEXTITEM */, (WPARAM)-1, 1 /* LVNI_FOCUSED */);
    HWND header = (HWND)SendMessageW(control, 0x101F /* LVM_GETHEADER */, 0, 0);
    RECT list, heading;
    printf("rows %d %d current %d\n", top + 1, top + per_page, focused + 1);
    GetWindowRect(control, &list);
    if (header && GetWindowRect(header, &heading) && per_page > 0) {
      const int row_height = (list.bottom - heading.bottom) / (per_page + 1);
      printf("first-row %ld %d\n", list.left + 40, (int)heading.bottom + row_height / 2);
    }
  }
  return TRUE;
}

/* The shown window of title (see find_titled), or null, saying so. */
static HWND titled(const wchar_t* title) {
  looked_for = title;
  looked_at = NULL;
  EnumWindows(find_titled, 0);
  if (!looked_at) printf("no window\n");
  return looked_at;
}

static BOOL CALLBACK look_for_tip(HWND window, LPARAM unused) {
  wchar_t class_name[64];
  RECT r;
  (void)unused;
  if (IsWindowVisible(window) && GetClassNameW(window, class_name, 64) &&
      _wcsicmp(class_name, L"tooltips_class32") == 0 && GetWindowRect(window, &r)) {
    printf("tip %ld %ld\n", r.right - r.left, r.bottom - r.top);
  }
  return TRUE;
}

static int look_at_window(const wchar_t* title) {
  GUITHREADINFO gui;
  if (!titled(title)) return 1;
  EnumChildWindows(looked_at, look_at_control, 0);
  EnumThreadWindows(GetWindowThreadProcessId(looked_at, NULL), look_for_tip, 0);
  memset(&gui, 0, sizeof gui);
  gui.cbSize = sizeof gui;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(looked_at, NULL), &gui) && gui.hwndFocus) {
    wchar_t class_name[64];
    GetClassNameW(gui.hwndFocus, class_name, 64);
    print_utf8("focus", class_name);
  }
  return 0;
}

/* Gives the window a new outer size, as dragging its frame does. */
static int resize_window(const wchar_t* title, const wchar_t* width, const wchar_t* height) {
  HWND window = titled(title);
  if (!window) return 1;
  SetWindowPos(window, NULL, 0, 0, _wtoi(width), _wtoi(height), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

/* The modes that work on another program's window, their arguments taken
 * in UTF-16 so that titles keep their Polish letters. */
static int on_another_window(void) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments && count == 3 && wcscmp(arguments[1], L"look") == 0) return look_at_window(arguments[2]);
  if (arguments && count == 5 && wcscmp(arguments[1], L"resize") == 0) {
    return resize_window(arguments[2], arguments[3], arguments[4]);
  }
  printf("usage: wine_screen_host look TITLE | resize TITLE WIDTH HEIGHT\n");
  return 2;
}

int main(int argc, char** argv) {
  if (argc >= 2 && (strcmp(argv[1], "look") == 0 || strcmp(argv[1], "resize") == 0)) return on_another_window();
  if (argc != 3) {
    printf("usage: wine_screen_host choose|headless|print|editor|owned|twice CORE\n");
    return 2;
  }
  library = LoadLibraryA("tlumacz.dll");
  if (!library) {
    printf("tlumacz.dll cannot be loaded\n");
    return 3;
  }
  ((set_variable_function)find("tlumacz_set_public_variable"))("KatalogOsnowy", argv[2]);
  if (strcmp(argv[1], "choose") == 0) return run_choose(0);
  if (strcmp(argv[1], "headless") == 0) return run_choose(1);
  if (strcmp(argv[1], "print") == 0) return run_print();
  if (strcmp(argv[1], "owned") == 0) return run_owned(0);
  if (strcmp(argv[1], "twice") == 0) return run_owned(1);
  if (strcmp(argv[1], "editor") == 0) return run_editor();
  printf("unknown mode %s\n", argv[1]);
  return 2;
}
