/* SPDX-License-Identifier: Apache-2.0 */
/** @file
   The module's C surface: the versioning mapping, the applicative data mapping's input
   identifiers and the exchange report front, callable the same way from every compiler and
   language (C, MSVC-built programs, Python ctypes, C# P/Invoke).

   Only C types cross it:
   - results are int32_t codes: VELMORA_S_OK (0), VELMORA_S_FALSE (1), VELMORA_E_FAIL and
     VELMORA_E_INVALIDARG, VELMORA_E_OUTOFMEMORY; the table file reader also answers the
     system's error number (a positive value) when the file cannot be opened;
   - texts in are UTF-8, NUL-terminated, at most VELMORA_MAX_TEXT_BYTES bytes long; a null
     pointer, a text that is not UTF-8 or a longer one is refused with VELMORA_E_INVALIDARG and
     nothing changes;
   - texts and arrays out are allocated by the module and freed with velmora_free, never with
     the caller's own free; an out argument is written only when the function says so;
   - objects of the applicative data mapping are opaque pointers that the caller owns.
   No C++ exception leaves any of these functions. Like the classes behind them, they keep
   process-wide state and are used by one thread at a time. The page "The C surface" of the
   documentation shows it used from C and from Python. */
#ifndef VELMORA_VELMORA_C_H_
#define VELMORA_VELMORA_C_H_

#include <stdint.h>

#if defined(_WIN32)
#if defined(VELMORA_BUILDING)
#define VELMORA_C_API __declspec(dllexport)
#else
#define VELMORA_C_API __declspec(dllimport)
#endif
#else
/** Marks a function of the C surface, exported by the module. */
#define VELMORA_C_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define VELMORA_S_OK ((int32_t)0)                   /**< success, or a value reported */
#define VELMORA_S_FALSE ((int32_t)1)                /**< no value, found but outdated, or refused */
#define VELMORA_E_FAIL ((int32_t)0x80004005)        /**< failure */
#define VELMORA_E_INVALIDARG ((int32_t)0x80070057)  /**< an argument refused; nothing changed */
#define VELMORA_E_OUTOFMEMORY ((int32_t)0x8007000E) /**< no memory for the answer */

/** The longest text accepted, in bytes (1 MiB): the longest line of the table file. */
#define VELMORA_MAX_TEXT_BYTES 1048576

/** Frees a text or an array that a function of this surface handed out; null is ignored. */
VELMORA_C_API void velmora_free(void* memory);

/* ---- The versioning mapping ---------------------------------------------------------------
   The process-wide table that ties each exchanged source element (its identifier and
   modification date) to the identifier of the target object made from it, read from the table
   file "ORVTemp" + "/" + name + ".txt" at the start of an exchange and written back at its
   end. Every function but velmora_versioning_create answers VELMORA_E_FAIL while there is no
   table. */

/** Creates the table if there is none and gives it two new empty indexes (every record of an
    existing table is freed; what need_to_store reports is kept). VELMORA_S_OK. */
VELMORA_C_API int32_t velmora_versioning_create(void);
/** Deletes the table and every record; nothing when there is none. */
VELMORA_C_API void velmora_versioning_delete(void);
/** Reads the table file of name into the table. exchange_type is "MOVR_DSP_IFC",
    "MOVR_DSP_STEP" or any other text. VELMORA_S_OK when the file was read to its end; the
    system's error number (for example 2 when there is no file, ELOOP for a link at the file's
    name) or another non-zero code
    when it was not. */
VELMORA_C_API int32_t velmora_versioning_read(const char* name, const char* exchange_type);
/** Looks up source_id. VELMORA_S_OK when its stored date is not earlier than date (text
    order), VELMORA_S_FALSE when it is earlier: both give its target in *target_id (free it
    with velmora_free). VELMORA_E_FAIL, *target_id untouched, when it is not stored. Sets what
    need_to_store reports next (a source_id containing "REP:" leaves it as it was). */
VELMORA_C_API int32_t velmora_versioning_locate_input(const char* source_id, const char* date, char** target_id);
/** Looks up target_id: VELMORA_S_OK with its source in *source_id (free it with velmora_free);
    VELMORA_E_FAIL, *source_id untouched, when it is not stored. */
VELMORA_C_API int32_t velmora_versioning_locate_output(const char* target_id, char** source_id);
/** 1 when the element looked up last must be stored (new or outdated, or nothing looked up
    yet), 0 when it was found up to date; VELMORA_E_FAIL without a table. */
VELMORA_C_API int32_t velmora_versioning_need_to_store(void);
/** Stores (source_id, date, target_id), replacing every record with the same source or target.
    VELMORA_S_OK; VELMORA_S_FALSE, nothing stored, while need_to_store reports 0;
    VELMORA_E_FAIL when the record could not be kept. */
VELMORA_C_API int32_t velmora_versioning_store(const char* source_id, const char* date, const char* target_id);
/** Gives source_id the target new_target_id, in place of the record of source_id and that of
    current_target_id; the date is that of the record of current_target_id. VELMORA_S_OK, or
    VELMORA_E_FAIL when the record could not be inserted. */
VELMORA_C_API int32_t velmora_versioning_replace(const char* current_target_id, const char* source_id,
                                                 const char* new_target_id);
/** Takes out the record of target_id and that of source_id. VELMORA_S_OK, also when neither
    was stored. */
VELMORA_C_API int32_t velmora_versioning_remove(const char* target_id, const char* source_id);
/** The source identifiers of every element record, in table order: *ids points to *count texts
    (free *ids, with the texts, by one velmora_free). VELMORA_S_OK when there is at least one;
    VELMORA_E_FAIL otherwise, with *ids null and *count 0. */
VELMORA_C_API int32_t velmora_versioning_source_ids(char*** ids, int32_t* count);
/** Writes the table to the table file of name, or with per_element 1 each element record to a
    file of its own (name + source identifier + ".txt"; any other number means the one table
    file); prints the number of records on standard output. The table stays as it is. Answers
    how the write went: VELMORA_S_OK when every file it had to write is in place (also when
    there was none to write), otherwise the failure, the system's error number (ENOSPC for a
    full disk, ENOENT for a missing folder, EBUSY when the name's lock could not be had, EINVAL
    for a record whose own file would not be a plain name, EILSEQ for a record kept in memory
    but left out of the file because it would not read back, ...). */
VELMORA_C_API int32_t velmora_versioning_close(const char* name, int32_t per_element);

/* ---- The applicative data mapping: input identifiers ---------------------------------------
   The process-wide table that ties each integer identifier of an input entity to what a
   converter located for it: two lists of integer identifiers and the located objects. Objects
   are the caller's, kept as plain pointers: each must outlive its use through the mapping.
   Every function but velmora_mapping_create answers VELMORA_E_FAIL while there is no
   mapping. */

/** Creates the mapping if there is none. VELMORA_S_OK. */
VELMORA_C_API int32_t velmora_mapping_create(void);
/** Deletes the mapping and every record; nothing when there is none. */
VELMORA_C_API void velmora_mapping_delete(void);
/** Stores for input_id: primary (primary_count entries) becomes its first list, even when empty;
    secondary becomes its second list when it holds at least one entry; objects (object_count
    entries, null ones kept) become its objects, even when empty. A null primary, secondary or
    objects leaves that part as it was. What is stored for an entity with an old identifier
    lands under the old identifier too (with a null objects, the old identifier receives the
    entity's objects). VELMORA_S_OK; VELMORA_E_FAIL when the record could not be kept;
    VELMORA_E_INVALIDARG for a negative count or a null array with a positive count. */
VELMORA_C_API int32_t velmora_mapping_store(int32_t input_id, const int32_t* primary, int32_t primary_count,
                                            const int32_t* secondary, int32_t secondary_count, void* const* objects,
                                            int32_t object_count);
/** Makes object the located object of input_id (a null object changes nothing); not passed on
    to old identifiers. VELMORA_S_OK or VELMORA_E_FAIL. */
VELMORA_C_API int32_t velmora_mapping_store_object(int32_t input_id, void* object);
/** Records old_id as the old identifier of the modified entity entity: everything stored for
    entity from now on lands under old_id too, and further along old_id's own old identifier; a
    chain that comes back to an identifier already on it stops there. VELMORA_S_OK. */
VELMORA_C_API int32_t velmora_mapping_add_old_id(int32_t entity, int32_t old_id);
/** The old identifier of entity, 0 when it has none; 0 without a mapping. */
VELMORA_C_API int32_t velmora_mapping_old_id(int32_t entity);
/** VELMORA_S_OK when something is stored for input_id, else VELMORA_E_FAIL. */
VELMORA_C_API int32_t velmora_mapping_contains(int32_t input_id);
/** What is stored for input_id: its first list in *primary (*primary_count entries), its second
    list in *secondary, its objects in *objects; each array is freed with velmora_free and is
    null when empty. Any of the out pairs may be null pointers to leave that part out.
    VELMORA_S_OK when the first list holds at least one entry; VELMORA_E_FAIL, with every array
    handed out all the same, when it is empty; VELMORA_E_FAIL with nothing written when nothing
    is stored for input_id. */
VELMORA_C_API int32_t velmora_mapping_locate(int32_t input_id, int32_t** primary, int32_t* primary_count,
                                             int32_t** secondary, int32_t* secondary_count, void*** objects,
                                             int32_t* object_count);
/** The located object of input_id in *object (null when none was stored). VELMORA_S_OK when
    something is stored for input_id; VELMORA_E_FAIL, *object untouched, otherwise. */
VELMORA_C_API int32_t velmora_mapping_locate_object(int32_t input_id, void** object);
/** Marks the table complete (non-zero) or not (0); only a complete table lists its
    identifiers. VELMORA_S_OK. */
VELMORA_C_API int32_t velmora_mapping_set_complete(int32_t complete);
/** Every input identifier stored, in no particular order, in *ids (*count entries; free *ids
    with velmora_free). VELMORA_S_OK; VELMORA_S_FALSE, *ids null and *count 0, when none is
    stored; VELMORA_E_FAIL, nothing written, when the table is not marked complete or nothing
    was ever stored. */
VELMORA_C_API int32_t velmora_mapping_mapped_ids(int32_t** ids, int32_t* count);

/* ---- The exchange report front ------------------------------------------------------------
   Messages and the final status of an exchange, handed on to the host's report component. */

/** 1 when the report front has a report component, else 0. The first call of any report
    function creates the front, which asks for the component then and only then. */
VELMORA_C_API int32_t velmora_report_has_component(void);
/** Hands message on to the report component: its answer, or VELMORA_E_FAIL without one. */
VELMORA_C_API int32_t velmora_report_message(const char* message);
/** Hands text, status (1 to 5; any other number is handed on as 0) and value on to the report
    component: its answer, or VELMORA_E_FAIL without one. */
VELMORA_C_API int32_t velmora_report_status(const char* text, int32_t status, int32_t value);

#ifdef __cplusplus
}
#endif

#endif /* VELMORA_VELMORA_C_H_ */
