/* SPDX-License-Identifier: Apache-2.0 */
/* A program of the MSVC toolchain's ABI that uses the MinGW-built Velmora.dll through its C
   surface alone: built with clang --target=x86_64-pc-windows-msvc and linked by lld-link against
   the installed Velmora.lib. It runs two exchanges through the versioning table (the folder
   named by "ORVTemp"), the applicative data mapping and the report front, and reads an IID
   imported as data. No C runtime: it is freestanding, with an entry point of its own, and
   imports only kernel32 and Velmora.dll. Ends with status 0 when every check passed. */
#include "velmora/velmora_c.h"

/* The three kernel32 functions it needs, declared here: no Windows SDK headers are used. */
__declspec(dllimport) void* GetStdHandle(unsigned long which);
__declspec(dllimport) int WriteFile(void* file, const void* data, unsigned long size, unsigned long* written,
                                    void* overlapped);
__declspec(dllimport) void ExitProcess(unsigned int status);

/* The layout of a GUID, as the module exports its IIDs. */
typedef struct {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
} Guid;
__declspec(dllimport) extern const Guid IID_ORVIExchangeReport;

static int failures = 0;

static int text_length(const char* text) {
  int length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

static int same_text(const char* a, const char* b) {
  int i = 0;
  if (a == 0 || b == 0) return 0;
  for (; a[i] != '\0' && a[i] == b[i]; ++i) {
  }
  return a[i] == b[i];
}

static void say(const char* text) {
  unsigned long written = 0;
  WriteFile(GetStdHandle((unsigned long)-11), text, (unsigned long)text_length(text), &written, 0);
}

static void check(int ok, const char* what) {
  say(ok ? "ok      " : "FAILED  ");
  say(what);
  say("\n");
  if (!ok) ++failures;
}

/* True when *text is the module's string expected; frees it with the module's velmora_free. */
static int take_text(char** text, const char* expected) {
  int same = same_text(*text, expected);
  velmora_free(*text);
  *text = 0;
  return same;
}

static void first_exchange(void) {
  char* text = 0;
  check(velmora_versioning_create() == VELMORA_S_OK, "exchange 1: table created");
  check(velmora_versioning_read("msvc_consumer", "MOVR_DSP_IFC") > 0, "exchange 1: no table file yet");
  check(velmora_versioning_need_to_store() == 1, "exchange 1: a new element must be stored");
  check(velmora_versioning_store("3f1c9a2e-5b7d-4e8a-9c61-0d2b7e4f8a13", "2026-11-02T09:00:00",
                                 "1h10Joi9IGk6i1eS4gEY47") == VELMORA_S_OK,
        "exchange 1: UUID element stored");
  check(velmora_versioning_store("#1234", "2026-11-02T09:00:00", "3NuHiRUgPK3KW0TPQYZrit") == VELMORA_S_OK,
        "exchange 1: #1234 stored");
  check(velmora_versioning_locate_output("3NuHiRUgPK3KW0TPQYZrit", &text) == VELMORA_S_OK && take_text(&text, "#1234"),
        "exchange 1: GlobalId leads back to #1234");
  /* Bytes that are not UTF-8 are stored as they are, and can be taken out again. */
  check(velmora_versioning_store("bad", "\xC0\xAF", "x") == VELMORA_S_OK &&
            velmora_versioning_remove("x", "bad") == VELMORA_S_OK,
        "exchange 1: bytes that are not UTF-8 stored and removed");
  check(velmora_versioning_store(0, "d", "x") == VELMORA_E_INVALIDARG, "exchange 1: null text refused");
  check(velmora_versioning_close("msvc_consumer", 0) == VELMORA_S_OK, "exchange 1: table written");
}

static void second_exchange(void) {
  char* text = 0;
  char** ids = 0;
  int32_t count = 0;
  check(velmora_versioning_create() == VELMORA_S_OK, "exchange 2: table created anew");
  check(velmora_versioning_read("msvc_consumer", "MOVR_DSP_IFC") == VELMORA_S_OK, "exchange 2: table file read");
  check(velmora_versioning_locate_input("3f1c9a2e-5b7d-4e8a-9c61-0d2b7e4f8a13", "2026-11-02T09:00:00", &text) ==
                VELMORA_S_OK &&
            take_text(&text, "1h10Joi9IGk6i1eS4gEY47"),
        "exchange 2: unchanged element keeps its GlobalId");
  check(velmora_versioning_need_to_store() == 0, "exchange 2: unchanged element not stored again");
  check(velmora_versioning_locate_input("#1234", "2026-12-14T16:30:00", &text) == VELMORA_S_FALSE &&
            take_text(&text, "3NuHiRUgPK3KW0TPQYZrit"),
        "exchange 2: changed element found outdated, with its GlobalId");
  check(velmora_versioning_store("#1234", "2026-12-14T16:30:00", "3NuHiRUgPK3KW0TPQYZrit") == VELMORA_S_OK,
        "exchange 2: changed element stored with its new date");
  text = 0;
  check(velmora_versioning_locate_input("#5678", "2026-12-14T16:35:00", &text) == VELMORA_E_FAIL && text == 0,
        "exchange 2: new element not in the table");
  check(velmora_versioning_store("#5678", "2026-12-14T16:35:00", "0k$oyIWp1L3$QLGhZEpueN") == VELMORA_S_OK,
        "exchange 2: new element stored");
  check(velmora_versioning_source_ids(&ids, &count) == VELMORA_S_OK && count == 3, "exchange 2: three source ids");
  velmora_free(ids);
  check(velmora_versioning_close("msvc_consumer", 0) == VELMORA_S_OK, "exchange 2: table written");
  velmora_versioning_delete();
}

static void mapping_and_report(void) {
  int32_t ids[2];
  int32_t* primary = 0;
  int32_t primary_count = 0;
  int element = 0;
  void* object = 0;
  ids[0] = 5;
  ids[1] = 6;
  check(velmora_mapping_create() == VELMORA_S_OK, "mapping created");
  check(velmora_mapping_store(12, ids, 2, 0, 0, 0, 0) == VELMORA_S_OK, "mapping: ids stored for 12");
  check(velmora_mapping_store_object(12, &element) == VELMORA_S_OK, "mapping: object stored for 12");
  check(velmora_mapping_locate(12, &primary, &primary_count, 0, 0, 0, 0) == VELMORA_S_OK && primary_count == 2 &&
            primary[0] == 5 && primary[1] == 6,
        "mapping: ids located");
  velmora_free(primary);
  check(velmora_mapping_locate_object(12, &object) == VELMORA_S_OK && object == &element, "mapping: object located");
  velmora_mapping_delete();
  check(velmora_report_has_component() == 0 && velmora_report_message("from MSVC") == VELMORA_E_FAIL,
        "report: no component here, the message fails");
  check(IID_ORVIExchangeReport.data1 == 0x886B9BFAu && IID_ORVIExchangeReport.data4[7] == 0xB9,
        "IID_ORVIExchangeReport imported as data");
}

void consumer_main(void) {
  first_exchange();
  second_exchange();
  mapping_and_report();
  say(failures == 0 ? "msvc consumer: every check passed\n" : "msvc consumer: checks failed\n");
  ExitProcess(failures == 0 ? 0 : 1);
}
