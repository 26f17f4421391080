/* SPDX-License-Identifier: Apache-2.0 */
/* Every function of the C surface, called from strict C99 as a C caller would: the versioning
   table through two exchanges and its file, the applicative data mapping, the report front
   without a component, and bad input (null pointers, texts that are not UTF-8, texts over the
   limit), which must give a result and change nothing. The table files go to the folder that
   "ORVTemp" names. Ends with status 1 after printing each failed check. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "velmora/velmora_c.h"
#include "velmora/version.h"

static int failures = 0;
/* What an out argument holds before a call that must leave it alone. */
static char untouched[] = "untouched";

static void check(int ok, const char* text, const char* file, int line) {
  if (!ok) {
    fprintf(stderr, "%s:%d: check failed: %s\n", file, line, text);
    ++failures;
  }
}
#define CHECK(condition) check((condition) ? 1 : 0, #condition, __FILE__, __LINE__)

/* True when *text is a string handed out by the module equal to expected; frees it. */
static int take_text(char** text, const char* expected) {
  int same = *text != NULL && *text != untouched && strcmp(*text, expected) == 0;
  if (*text != untouched) velmora_free(*text);
  *text = NULL;
  return same;
}

/* The path of the table file name in the "ORVTemp" folder. */
static void table_path(const char* name, char* path, size_t size) {
  const char* folder = getenv("ORVTemp");
  snprintf(path, size, "%s/%s.txt", folder != NULL ? folder : "", name);
}

static int table_file_exists(const char* name) {
  char path[4096];
  FILE* file;
  table_path(name, path, sizeof path);
  file = fopen(path, "r");
  if (file == NULL) return 0;
  fclose(file);
  return 1;
}

/* The first line of the table file name, line end removed; "" when there is none. */
static void first_line(const char* name, char* line, size_t size) {
  char path[4096];
  FILE* file;
  table_path(name, path, sizeof path);
  line[0] = '\0';
  file = fopen(path, "r");
  if (file == NULL) return;
  if (fgets(line, (int)size, file) == NULL) line[0] = '\0';
  line[strcspn(line, "\r\n")] = '\0';
  fclose(file);
}

static void table_file_remove(const char* name) {
  char path[4096];
  table_path(name, path, sizeof path);
  remove(path);
  strncat(path, ".recovery", sizeof path - strlen(path) - 1);
  remove(path);
}

/* Without a table every function answers VELMORA_E_FAIL and writes no out argument. */
static void test_versioning_without_table(void) {
  char* text = untouched;
  char** ids = NULL;
  int32_t count = -1;
  velmora_versioning_delete();
  velmora_versioning_delete(); /* deleting nothing is harmless */
  CHECK(velmora_versioning_read("none", "MOVR_DSP_IFC") == VELMORA_E_FAIL);
  CHECK(velmora_versioning_locate_input("S", "D", &text) == VELMORA_E_FAIL);
  CHECK(velmora_versioning_locate_output("T", &text) == VELMORA_E_FAIL);
  CHECK(text == untouched);
  CHECK(velmora_versioning_need_to_store() == VELMORA_E_FAIL);
  CHECK(velmora_versioning_store("S", "D", "T") == VELMORA_E_FAIL);
  CHECK(velmora_versioning_replace("T", "S", "T2") == VELMORA_E_FAIL);
  CHECK(velmora_versioning_remove("T", "S") == VELMORA_E_FAIL);
  CHECK(velmora_versioning_source_ids(&ids, &count) == VELMORA_E_FAIL);
  CHECK(ids == NULL && count == -1);
  CHECK(velmora_versioning_close("none", 0) == VELMORA_E_FAIL);
  CHECK(!table_file_exists("none"));
}

/* The store state and the lookups both ways: D1 < D2 < D3 in text order. */
static void test_versioning_operations(void) {
  char* text = NULL;
  CHECK(velmora_versioning_create() == VELMORA_S_OK);
  CHECK(velmora_versioning_need_to_store() == 1);
  CHECK(velmora_versioning_store("S", "2024-02", "T") == VELMORA_S_OK);

  CHECK(velmora_versioning_locate_input("S", "2024-01", &text) == VELMORA_S_OK);
  CHECK(take_text(&text, "T"));
  CHECK(velmora_versioning_need_to_store() == 0);
  CHECK(velmora_versioning_store("S", "2024-03", "T9") == VELMORA_S_FALSE);
  CHECK(velmora_versioning_locate_input("S", "2024-03", &text) == VELMORA_S_FALSE);
  CHECK(take_text(&text, "T"));
  CHECK(velmora_versioning_need_to_store() == 1);
  CHECK(velmora_versioning_locate_input("S", "2024-02", &text) == VELMORA_S_OK);
  CHECK(take_text(&text, "T"));

  text = untouched;
  CHECK(velmora_versioning_locate_input("missing", "2024-01", &text) == VELMORA_E_FAIL);
  CHECK(text == untouched);
  CHECK(velmora_versioning_need_to_store() == 1);
  /* A representation record's lookup leaves the store state as it was. */
  CHECK(velmora_versioning_locate_input("S", "2024-01", &text) == VELMORA_S_OK);
  CHECK(take_text(&text, "T"));
  text = untouched;
  CHECK(velmora_versioning_locate_input("REP:SOURCE:k", "2024-01", &text) == VELMORA_E_FAIL);
  CHECK(velmora_versioning_need_to_store() == 0);
  CHECK(velmora_versioning_locate_input("missing", "2024-01", &text) == VELMORA_E_FAIL);

  CHECK(velmora_versioning_locate_output("T", &text) == VELMORA_S_OK);
  CHECK(take_text(&text, "S"));
  text = untouched;
  CHECK(velmora_versioning_locate_output("T2", &text) == VELMORA_E_FAIL);
  CHECK(text == untouched);

  /* Replace keeps the date, remove takes the record out of both indexes. */
  CHECK(velmora_versioning_replace("T", "S", "T2") == VELMORA_S_OK);
  CHECK(velmora_versioning_locate_output("T2", &text) == VELMORA_S_OK);
  CHECK(take_text(&text, "S"));
  text = untouched;
  CHECK(velmora_versioning_locate_output("T", &text) == VELMORA_E_FAIL);
  CHECK(velmora_versioning_locate_input("S", "2024-02", &text) == VELMORA_S_OK);
  CHECK(take_text(&text, "T2"));
  CHECK(velmora_versioning_remove("T2", "S") == VELMORA_S_OK);
  text = untouched;
  CHECK(velmora_versioning_locate_input("S", "2024-02", &text) == VELMORA_E_FAIL);
  CHECK(velmora_versioning_locate_output("T2", &text) == VELMORA_E_FAIL);
  CHECK(text == untouched);
  CHECK(velmora_versioning_remove("T2", "S") == VELMORA_S_OK);

  /* A store that shares a target with another record replaces it. */
  CHECK(velmora_versioning_store("A", "2024-01", "X") == VELMORA_S_OK);
  CHECK(velmora_versioning_store("B", "2024-01", "X") == VELMORA_S_OK);
  CHECK(velmora_versioning_locate_output("X", &text) == VELMORA_S_OK);
  CHECK(take_text(&text, "B"));
  text = untouched;
  CHECK(velmora_versioning_locate_input("A", "2024-01", &text) == VELMORA_E_FAIL);
  velmora_versioning_delete();
}

/* The source identifiers come in one block with their texts, representation records left out. */
static void test_versioning_source_ids(void) {
  char** ids = (char**)&ids;
  int32_t count = -1;
  int i;
  int seen_a = 0, seen_b = 0;
  CHECK(velmora_versioning_create() == VELMORA_S_OK);
  CHECK(velmora_versioning_source_ids(&ids, &count) == VELMORA_E_FAIL);
  CHECK(ids == NULL && count == 0);
  CHECK(velmora_versioning_store("REP:SOURCE:k", "0", "a") == VELMORA_S_OK);
  CHECK(velmora_versioning_source_ids(&ids, &count) == VELMORA_E_FAIL);
  CHECK(ids == NULL && count == 0);
  CHECK(velmora_versioning_store("a", "1", "ta") == VELMORA_S_OK);
  CHECK(velmora_versioning_store("b\xC3\xA9", "1", "tb") == VELMORA_S_OK);
  CHECK(velmora_versioning_source_ids(&ids, &count) == VELMORA_S_OK);
  CHECK(count == 2);
  for (i = 0; ids != NULL && i < count; ++i) {
    seen_a += strcmp(ids[i], "a") == 0;
    seen_b += strcmp(ids[i], "b\xC3\xA9") == 0;
  }
  CHECK(seen_a == 1 && seen_b == 1);
  velmora_free(ids);
  CHECK(velmora_versioning_source_ids(NULL, &count) == VELMORA_E_INVALIDARG);
  CHECK(velmora_versioning_source_ids(&ids, NULL) == VELMORA_E_INVALIDARG);
  velmora_versioning_delete();
}

/* Two exchanges through the table file: the second finds the first's records, and a second
   create starts from an empty table. */
static void test_versioning_two_exchanges(void) {
  char* text = NULL;
  char line[256];
  table_file_remove("c_test_doc");
  CHECK(velmora_versioning_create() == VELMORA_S_OK);
  CHECK(velmora_versioning_read("c_test_doc", "MOVR_DSP_IFC") == VELMORA_S_FALSE); /* no table yet */
  CHECK(velmora_last_error_message()[0] == '\0');
  CHECK(velmora_versioning_store("#101", "2024-05-01", "2dLQV9Xy5AqeKZ8wT1mN3f") == VELMORA_S_OK);
  CHECK(velmora_versioning_store("#102", "2024-05-01", "0Hm7c4Yd9BxL2sJ6pQwE8r") == VELMORA_S_OK);
  CHECK(velmora_versioning_close("c_test_doc", 0) == VELMORA_S_OK);
  first_line("c_test_doc", line, sizeof line);
  CHECK(strstr(line, "    2024-05-01    ") != NULL);

  CHECK(velmora_versioning_create() == VELMORA_S_OK);
  CHECK(velmora_versioning_need_to_store() == 1);
  text = untouched;
  CHECK(velmora_versioning_locate_input("#101", "2024-05-01", &text) == VELMORA_E_FAIL);
  CHECK(velmora_versioning_read("c_test_doc", "MOVR_DSP_IFC") == VELMORA_S_OK);
  CHECK(velmora_versioning_locate_input("#101", "2024-05-01", &text) == VELMORA_S_OK);
  CHECK(take_text(&text, "2dLQV9Xy5AqeKZ8wT1mN3f"));
  CHECK(velmora_versioning_locate_input("#102", "2024-06-01", &text) == VELMORA_S_FALSE);
  CHECK(take_text(&text, "0Hm7c4Yd9BxL2sJ6pQwE8r"));
  CHECK(velmora_versioning_store("#102", "2024-06-01", "3kP9zW2cV7nR4tY1uX6oA0") == VELMORA_S_OK);
  CHECK(velmora_versioning_close("c_test_doc", 0) == VELMORA_S_OK);
  velmora_versioning_delete();
  table_file_remove("c_test_doc");
}

/* per_element 1 gives one file per element record; any other number the single table file. */
static void test_versioning_close_switch(void) {
  table_file_remove("c_test_eachE1");
  table_file_remove("c_test_each");
  CHECK(velmora_versioning_create() == VELMORA_S_OK);
  CHECK(velmora_versioning_store("E1", "1", "T1") == VELMORA_S_OK);
  CHECK(velmora_versioning_close("c_test_each", 1) == VELMORA_S_OK);
  CHECK(table_file_exists("c_test_eachE1"));
  CHECK(!table_file_exists("c_test_each"));
  CHECK(velmora_versioning_close("c_test_each", 257) == VELMORA_S_OK); /* not 1 once narrowed */
  CHECK(table_file_exists("c_test_each"));
  velmora_versioning_delete();
  table_file_remove("c_test_eachE1");
  table_file_remove("c_test_each");
}

/* Texts the surface refuses (a null pointer, a text over the limit): each call answers
   VELMORA_E_INVALIDARG, names its failure, and the table keeps its one record. */
static void test_versioning_bad_input(void) {
  static const char* const bad_texts[] = {NULL};
  char* overlong = (char*)malloc(VELMORA_MAX_TEXT_BYTES + 2);
  char* longest = (char*)malloc(VELMORA_MAX_TEXT_BYTES + 1);
  char* text = untouched;
  char** ids = NULL;
  int32_t count = 0;
  size_t i;
  CHECK(overlong != NULL && longest != NULL);
  if (overlong == NULL || longest == NULL) return;
  memset(overlong, 'a', VELMORA_MAX_TEXT_BYTES + 1);
  overlong[VELMORA_MAX_TEXT_BYTES + 1] = '\0';
  memset(longest, 'b', VELMORA_MAX_TEXT_BYTES);
  longest[VELMORA_MAX_TEXT_BYTES] = '\0';

  CHECK(velmora_versioning_create() == VELMORA_S_OK);
  CHECK(velmora_versioning_store("S", "D", "T") == VELMORA_S_OK);
  for (i = 0; i < sizeof bad_texts / sizeof bad_texts[0] + 1; ++i) {
    const char* bad = i < sizeof bad_texts / sizeof bad_texts[0] ? bad_texts[i] : overlong;
    CHECK(velmora_versioning_read(bad, "MOVR_DSP_IFC") == VELMORA_E_INVALIDARG);
    CHECK(velmora_versioning_read("c_test_bad", bad) == VELMORA_E_INVALIDARG);
    CHECK(velmora_versioning_locate_input(bad, "D", &text) == VELMORA_E_INVALIDARG);
    CHECK(velmora_versioning_locate_input("S", bad, &text) == VELMORA_E_INVALIDARG);
    CHECK(velmora_versioning_locate_output(bad, &text) == VELMORA_E_INVALIDARG);
    CHECK(velmora_versioning_store(bad, "D", "T2") == VELMORA_E_INVALIDARG);
    CHECK(velmora_versioning_store("S2", bad, "T2") == VELMORA_E_INVALIDARG);
    CHECK(velmora_versioning_store("S2", "D", bad) == VELMORA_E_INVALIDARG);
    CHECK(velmora_versioning_replace(bad, "S", "T2") == VELMORA_E_INVALIDARG);
    CHECK(velmora_versioning_replace("T", bad, "T2") == VELMORA_E_INVALIDARG);
    CHECK(velmora_versioning_replace("T", "S", bad) == VELMORA_E_INVALIDARG);
    CHECK(velmora_versioning_remove(bad, "S") == VELMORA_E_INVALIDARG);
    CHECK(velmora_versioning_remove("T", bad) == VELMORA_E_INVALIDARG);
    CHECK(velmora_versioning_close(bad, 0) == VELMORA_E_INVALIDARG);
    CHECK(velmora_report_message(bad) == VELMORA_E_INVALIDARG);
    CHECK(velmora_report_status(bad, 1, 0) == VELMORA_E_INVALIDARG);
    CHECK(velmora_last_error_message()[0] != '\0');
  }
  CHECK(text == untouched);
  CHECK(velmora_versioning_locate_input("S", "D", NULL) == VELMORA_E_INVALIDARG);
  CHECK(velmora_versioning_locate_output("T", NULL) == VELMORA_E_INVALIDARG);
  CHECK(velmora_versioning_source_ids(&ids, &count) == VELMORA_S_OK);
  CHECK(count == 1 && ids != NULL && strcmp(ids[0], "S") == 0);
  velmora_free(ids);
  CHECK(velmora_versioning_locate_output("T", &text) == VELMORA_S_OK);
  CHECK(take_text(&text, "S"));

  /* The longest text accepted is looked up (and not found), and well-formed sequences of every
     length are taken. */
  text = untouched;
  CHECK(velmora_versioning_locate_input(longest, "D", &text) == VELMORA_E_FAIL);
  CHECK(velmora_versioning_locate_output(longest, &text) == VELMORA_E_FAIL);
  CHECK(velmora_report_message(longest) == VELMORA_E_FAIL);
  CHECK(text == untouched);
  CHECK(velmora_versioning_store("W\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\xA0\xEF\xBF\xBF", "D", "T-utf8") == VELMORA_S_OK);
  CHECK(velmora_versioning_locate_output("T-utf8", &text) == VELMORA_S_OK);
  CHECK(take_text(&text, "W\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\xA0\xEF\xBF\xBF"));
  /* Refused, and said so, on this thread. */
  CHECK(velmora_versioning_store("S2", NULL, "T2") == VELMORA_E_INVALIDARG);
  CHECK(strstr(velmora_last_error_message(), "velmora_versioning_store: ") == velmora_last_error_message());
  CHECK(velmora_last_errno() == 0);
  velmora_versioning_delete();
  free(overlong);
  free(longest);
}

/* The applicative data mapping's input identifiers, its old identifiers and its queries. */
static void test_mapping(void) {
  static const int32_t primary[] = {5, 6};
  static const int32_t secondary[] = {9};
  static const int32_t other[] = {1};
  int a = 0, b = 0, x = 0;
  void* objects[3];
  int32_t* first = NULL;
  int32_t* second = NULL;
  void** located = NULL;
  void* object = &x;
  int32_t first_count = -1, second_count = -1, located_count = -1;
  int32_t* ids = NULL;
  int32_t count = 0;
  int32_t i;
  int seen = 0;
  objects[0] = &a;
  objects[1] = NULL;
  objects[2] = &b;

  velmora_mapping_delete();
  CHECK(velmora_mapping_store(12, primary, 2, NULL, 0, NULL, 0) == VELMORA_E_FAIL);
  CHECK(velmora_mapping_store_object(12, &a) == VELMORA_E_FAIL);
  CHECK(velmora_mapping_add_old_id(7, 3) == VELMORA_E_FAIL);
  CHECK(velmora_mapping_old_id(7) == 0);
  CHECK(velmora_mapping_contains(12) == VELMORA_E_FAIL);
  CHECK(velmora_mapping_locate(12, &first, &first_count, NULL, NULL, NULL, NULL) == VELMORA_E_FAIL);
  CHECK(velmora_mapping_locate_object(12, &object) == VELMORA_E_FAIL);
  CHECK(velmora_mapping_set_complete(1) == VELMORA_E_FAIL);
  CHECK(velmora_mapping_mapped_ids(&ids, &count) == VELMORA_E_FAIL);

  CHECK(velmora_mapping_create() == VELMORA_S_OK);
  CHECK(velmora_mapping_contains(12) == VELMORA_E_FAIL);
  CHECK(velmora_mapping_store(12, primary, 2, secondary, 1, objects, 3) == VELMORA_S_OK);
  CHECK(velmora_mapping_contains(12) == VELMORA_S_OK);
  CHECK(velmora_mapping_locate(12, &first, &first_count, &second, &second_count, &located, &located_count) ==
        VELMORA_S_OK);
  CHECK(first_count == 2 && first != NULL && first[0] == 5 && first[1] == 6);
  CHECK(second_count == 1 && second != NULL && second[0] == 9);
  CHECK(located_count == 3 && located != NULL && located[0] == &a && located[1] == NULL && located[2] == &b);
  velmora_free(first);
  velmora_free(second);
  velmora_free(located);

  /* Null lists keep what is stored; an empty first list clears it, and the locate then fails
     with the rest handed out all the same. */
  CHECK(velmora_mapping_store(12, NULL, 0, NULL, 0, NULL, 0) == VELMORA_S_OK);
  CHECK(velmora_mapping_store(12, other, 0, other, 0, NULL, 0) == VELMORA_S_OK);
  CHECK(velmora_mapping_locate(12, &first, &first_count, &second, &second_count, &located, &located_count) ==
        VELMORA_E_FAIL);
  CHECK(first == NULL && first_count == 0);
  CHECK(second_count == 1 && second != NULL && second[0] == 9);
  CHECK(located_count == 3);
  velmora_free(second);
  velmora_free(located);

  /* The located object, and old identifiers: stores for 9 land under 7 and 3, the single
     object store does not. */
  object = &x;
  CHECK(velmora_mapping_locate_object(12, &object) == VELMORA_S_OK);
  CHECK(object == NULL);
  CHECK(velmora_mapping_store_object(12, &a) == VELMORA_S_OK);
  CHECK(velmora_mapping_locate_object(12, &object) == VELMORA_S_OK);
  CHECK(object == &a);
  CHECK(velmora_mapping_add_old_id(7, 3) == VELMORA_S_OK);
  CHECK(velmora_mapping_add_old_id(9, 7) == VELMORA_S_OK);
  CHECK(velmora_mapping_old_id(9) == 7 && velmora_mapping_old_id(7) == 3 && velmora_mapping_old_id(3) == 0);
  CHECK(velmora_mapping_store(9, other, 1, NULL, 0, objects, 1) == VELMORA_S_OK);
  CHECK(velmora_mapping_locate(3, &first, &first_count, NULL, NULL, &located, &located_count) == VELMORA_S_OK);
  CHECK(first_count == 1 && first != NULL && first[0] == 1);
  CHECK(located_count == 1 && located != NULL && located[0] == &a);
  velmora_free(first);
  velmora_free(located);
  CHECK(velmora_mapping_store_object(9, &b) == VELMORA_S_OK);
  CHECK(velmora_mapping_locate_object(9, &object) == VELMORA_S_OK && object == &b);
  CHECK(velmora_mapping_locate_object(7, &object) == VELMORA_S_OK && object == NULL);
  /* A chain that comes back to itself still ends. */
  CHECK(velmora_mapping_add_old_id(3, 9) == VELMORA_S_OK);
  CHECK(velmora_mapping_store(3, other, 1, NULL, 0, NULL, 0) == VELMORA_S_OK);

  /* The identifiers are listed only once the table is marked complete. */
  CHECK(velmora_mapping_mapped_ids(&ids, &count) == VELMORA_E_FAIL);
  CHECK(velmora_mapping_set_complete(1) == VELMORA_S_OK);
  CHECK(velmora_mapping_mapped_ids(&ids, &count) == VELMORA_S_OK);
  CHECK(count == 4);
  for (i = 0; ids != NULL && i < count; ++i)
    seen |= 1 << (ids[i] == 12 ? 0 : ids[i] == 9 ? 1 : ids[i] == 7 ? 2 : ids[i] == 3 ? 3 : 4);
  CHECK(seen == 15);
  velmora_free(ids);
  CHECK(velmora_mapping_set_complete(0) == VELMORA_S_OK);
  CHECK(velmora_mapping_mapped_ids(&ids, &count) == VELMORA_E_FAIL);

  /* Bad arrays and out pairs are refused, and nothing changes. */
  CHECK(velmora_mapping_store(12, NULL, 2, NULL, 0, NULL, 0) == VELMORA_E_INVALIDARG);
  CHECK(velmora_mapping_store(12, primary, -1, NULL, 0, NULL, 0) == VELMORA_E_INVALIDARG);
  CHECK(velmora_mapping_store(12, primary, 2, NULL, 1, NULL, 0) == VELMORA_E_INVALIDARG);
  CHECK(velmora_mapping_store(12, primary, 2, NULL, 0, NULL, 3) == VELMORA_E_INVALIDARG);
  CHECK(velmora_mapping_store(12, primary, 2, NULL, 0, objects, -3) == VELMORA_E_INVALIDARG);
  CHECK(velmora_mapping_locate(12, &first, NULL, NULL, NULL, NULL, NULL) == VELMORA_E_INVALIDARG);
  CHECK(velmora_mapping_locate(12, NULL, NULL, NULL, &second_count, NULL, NULL) == VELMORA_E_INVALIDARG);
  CHECK(velmora_mapping_locate(12, NULL, NULL, NULL, NULL, &located, NULL) == VELMORA_E_INVALIDARG);
  CHECK(velmora_mapping_locate_object(12, NULL) == VELMORA_E_INVALIDARG);
  CHECK(velmora_mapping_mapped_ids(NULL, &count) == VELMORA_E_INVALIDARG);
  CHECK(velmora_mapping_mapped_ids(&ids, NULL) == VELMORA_E_INVALIDARG);
  CHECK(velmora_mapping_locate(12, &first, &first_count, NULL, NULL, NULL, NULL) == VELMORA_E_FAIL);
  CHECK(first == NULL && first_count == 0);

  velmora_mapping_delete();
  CHECK(velmora_mapping_contains(12) == VELMORA_E_FAIL);
  CHECK(velmora_mapping_create() == VELMORA_S_OK);
  CHECK(velmora_mapping_contains(12) == VELMORA_E_FAIL);
  velmora_mapping_delete();
}

/* No module supplies a report component here: the front says so and every message fails. */
static void test_report_without_component(void) {
  CHECK(velmora_report_has_component() == 0);
  CHECK(velmora_report_message("exchange started") == VELMORA_E_FAIL);
  CHECK(velmora_report_status("done", 1, 12) == VELMORA_E_FAIL);
  CHECK(velmora_report_has_component() == 0);
}

/* The version of the library loaded is the one its headers were written for, as text and as
   numbers, and the numbers make the text. */
static void test_library_version(void) {
  int32_t major = -1, minor = -1, patch = -1;
  char joined[64];
  CHECK(strcmp(velmora_version(), VELMORA_VERSION_STRING) == 0);
  velmora_version_numbers(&major, &minor, &patch);
  CHECK(major == VELMORA_VERSION_MAJOR && minor == VELMORA_VERSION_MINOR && patch == VELMORA_VERSION_PATCH);
  snprintf(joined, sizeof joined, "%d.%d.%d", (int)major, (int)minor, (int)patch);
  CHECK(strcmp(joined, velmora_version()) == 0);
  velmora_version_numbers(NULL, &minor, NULL); /* a null pointer leaves that number out */
  CHECK(minor == VELMORA_VERSION_MINOR);
}

/* The last failure is the last call's: a failure names its function, a success clears it, and
   asking does not change it. */
static void test_last_error(void) {
  char* text = untouched;
  velmora_versioning_delete();
  CHECK(velmora_last_error_message()[0] == '\0');
  CHECK(velmora_versioning_locate_input("S", "D", &text) == VELMORA_E_FAIL);
  CHECK(strncmp(velmora_last_error_message(), "velmora_versioning_locate_input: no versioning table", 52) == 0);
  CHECK(strncmp(velmora_last_error_message(), "velmora_versioning_locate_input: no versioning table", 52) == 0);
  CHECK(velmora_last_errno() == 0);
  CHECK(velmora_versioning_create() == VELMORA_S_OK);
  CHECK(velmora_last_error_message()[0] == '\0');
  CHECK(velmora_versioning_locate_output("T", &text) == VELMORA_E_FAIL);
  CHECK(strcmp(velmora_last_error_message(), "velmora_versioning_locate_output: the target id is not in the table") == 0);
  CHECK(text == untouched);
  velmora_versioning_delete();
  CHECK(velmora_mapping_contains(1) == VELMORA_E_FAIL);
  CHECK(strncmp(velmora_last_error_message(), "velmora_mapping_contains: no mapping", 36) == 0);
}

/* Ids that are not UTF-8, read from a table file (Latin-1 "Wand-\xE9tage"): listed, looked up,
   stored and removed by the bytes the file holds. */
static void test_versioning_byte_ids(void) {
  char path[4096];
  FILE* file;
  char** ids = NULL;
  int32_t count = 0;
  char* text = NULL;
  table_file_remove("c_test_latin1");
  table_path("c_test_latin1", path, sizeof path);
  file = fopen(path, "wb");
  CHECK(file != NULL);
  if (file == NULL) return;
  fputs("Wand-\xE9tage    2024-01    T1\n", file);
  fclose(file);
  CHECK(velmora_versioning_create() == VELMORA_S_OK);
  CHECK(velmora_versioning_read("c_test_latin1", "MOVR_DSP_IFC") == VELMORA_S_OK);
  CHECK(velmora_versioning_source_ids(&ids, &count) == VELMORA_S_OK);
  CHECK(count == 1 && ids != NULL && strcmp(ids[0], "Wand-\xE9tage") == 0);
  velmora_free(ids);
  CHECK(velmora_versioning_locate_input("Wand-\xE9tage", "2024-01", &text) == VELMORA_S_OK);
  CHECK(take_text(&text, "T1"));
  CHECK(velmora_versioning_locate_output("T1", &text) == VELMORA_S_OK);
  CHECK(take_text(&text, "Wand-\xE9tage"));
  CHECK(velmora_versioning_remove("T1", "Wand-\xE9tage") == VELMORA_S_OK);
  text = untouched;
  CHECK(velmora_versioning_locate_output("T1", &text) == VELMORA_E_FAIL);
  CHECK(velmora_versioning_locate_input("\xC0\xAF-\xFF", "2024-02", &text) == VELMORA_E_FAIL);
  CHECK(velmora_versioning_store("\xC0\xAF-\xFF", "2024-02", "T\xE9") == VELMORA_S_OK);
  CHECK(velmora_versioning_locate_output("T\xE9", &text) == VELMORA_S_OK);
  CHECK(take_text(&text, "\xC0\xAF-\xFF"));
  velmora_versioning_delete();
  table_file_remove("c_test_latin1");
}

/* A table whose folder is missing: the read and the close fail with the code of the situation,
   a message that names the table, and the system's error number. */
static void test_versioning_failures(void) {
  const char* message;
  CHECK(velmora_versioning_create() == VELMORA_S_OK);
  CHECK(velmora_versioning_read("no-such-folder/doc", "MOVR_DSP_IFC") == VELMORA_E_FILE_NOT_FOUND);
  message = velmora_last_error_message();
  CHECK(strncmp(message, "velmora_versioning_read: ", 25) == 0);
  CHECK(strstr(message, "\"no-such-folder/doc\"") != NULL);
  CHECK(strstr(message, "the folder does not exist") != NULL);
  CHECK(velmora_last_errno() == ENOENT);
  CHECK(velmora_versioning_store("S", "D", "T") == VELMORA_S_OK);
  CHECK(velmora_last_errno() == 0);
  CHECK(velmora_versioning_close("no-such-folder/doc", 0) == VELMORA_E_FILE_NOT_FOUND);
  message = velmora_last_error_message();
  CHECK(strncmp(message, "velmora_versioning_close: ", 26) == 0);
  CHECK(strstr(message, "\"no-such-folder/doc\"") != NULL);
  CHECK(strstr(message, "Kept on disk: ") != NULL);
  CHECK(velmora_last_errno() == ENOENT);
  /* A record whose own file would not be a plain name: refused as an argument, the rest written. */
  CHECK(velmora_versioning_store("a/b", "D", "T2") == VELMORA_S_OK);
  CHECK(velmora_versioning_close("c_test_each", 1) == VELMORA_E_INVALIDARG);
  CHECK(velmora_last_errno() == EINVAL);
  CHECK(velmora_versioning_set_count_line(3) == VELMORA_E_INVALIDARG);
  CHECK(velmora_versioning_set_count_line(VELMORA_COUNT_LINE_STDOUT) == VELMORA_S_OK);
  velmora_versioning_delete();
  table_file_remove("c_test_eachS");
}

int main(void) {
  if (getenv("ORVTemp") == NULL) {
    fprintf(stderr, "velmora_c_test: set ORVTemp to a folder for the table files\n");
    return 1;
  }
  velmora_free(NULL);
  test_library_version();
  test_last_error();
  test_versioning_without_table();
  test_versioning_operations();
  test_versioning_source_ids();
  test_versioning_two_exchanges();
  test_versioning_close_switch();
  test_versioning_bad_input();
  test_versioning_byte_ids();
  test_versioning_failures();
  test_mapping();
  test_report_without_component();
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  printf("velmora_c_test: every check passed\n");
  return 0;
}
