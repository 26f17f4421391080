/* SPDX-License-Identifier: Apache-2.0 */
/** @file
   The module's C surface: the versioning mapping, the applicative data mapping's input
   identifiers and the exchange report front, callable the same way from every compiler and
   language (C, MSVC-built programs, Python ctypes, C# P/Invoke).

   Only C types cross it:
   - results are int32_t codes with the meaning of an HRESULT: VELMORA_S_OK (0) and
     VELMORA_S_FALSE (1) with the meaning each function gives them, or a failure, always
     negative (its severity bit set): VELMORA_E_FAIL, VELMORA_E_INVALIDARG,
     VELMORA_E_OUTOFMEMORY, and for the table file's failures the codes built from the Windows
     system codes of the same situation, the same number on every system
     (VELMORA_E_FILE_NOT_FOUND, VELMORA_E_ACCESS_DENIED, VELMORA_E_DISK_FULL, ...);
   - after a failure, velmora_last_error_message tells what failed and velmora_last_errno the
     system's own error number, for the calling thread;
   - texts in are NUL-terminated byte strings, at most VELMORA_MAX_TEXT_BYTES bytes long before
     the NUL, UTF-8 or not (the table keeps the bytes it is given, and gives back the bytes a
     table file holds); a null pointer or a longer text is refused with VELMORA_E_INVALIDARG
     and nothing changes;
   - texts and arrays out are allocated by the module and freed with velmora_free, never with
     the caller's own free; an out argument is written only when the function says so;
   - objects of the applicative data mapping are opaque pointers that the caller owns.
   No C++ exception leaves any of these functions. Calls from several threads are safe: the
   surface runs them one at a time, under one process-wide lock. The lookup, need_to_store and
   store of one element still belong together: a program whose threads exchange elements at
   once keeps each element's three calls together itself. The page "The C surface" of the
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

#if defined(_WIN32)
#define VELMORA_CALL __cdecl
#else
/** The calling convention of every function of the surface: __cdecl on Windows, whatever the
    default of the program that includes this header; nothing elsewhere. */
#define VELMORA_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define VELMORA_S_OK ((int32_t)0)                   /**< success, or a value reported */
#define VELMORA_S_FALSE ((int32_t)1)                /**< no value, found but outdated, or refused */
#define VELMORA_E_FAIL ((int32_t)0x80004005)        /**< failure */
#define VELMORA_E_INVALIDARG ((int32_t)0x80070057)  /**< an argument refused; nothing changed */
#define VELMORA_E_OUTOFMEMORY ((int32_t)0x8007000E) /**< no memory for the answer */

/** @name Failures of the table's files
    Built from the Windows system code of the same situation (0x80070000 | code), the same
    number on every system; the system's own error number comes from velmora_last_errno. A file
    failure without a code of its own here answers VELMORA_E_FAIL or another code of that form. */
/**@{*/
#define VELMORA_E_FILE_NOT_FOUND ((int32_t)0x80070002)        /**< no such file or folder */
#define VELMORA_E_PATH_NOT_FOUND ((int32_t)0x80070003)        /**< a part of the path is not a folder */
#define VELMORA_E_ACCESS_DENIED ((int32_t)0x80070005)         /**< access denied, operation not permitted */
#define VELMORA_E_INVALID_DATA ((int32_t)0x8007000D)          /**< a record would not read back: left out */
#define VELMORA_E_WRITE_PROTECT ((int32_t)0x80070013)         /**< read-only file system */
#define VELMORA_E_SHARING_VIOLATION ((int32_t)0x80070020)     /**< the file is in use */
#define VELMORA_E_LOCK_VIOLATION ((int32_t)0x80070021)        /**< another exchange holds the table */
#define VELMORA_E_DISK_FULL ((int32_t)0x80070070)             /**< no space left on the disk, or quota */
#define VELMORA_E_FILENAME_EXCED_RANGE ((int32_t)0x800700CE)  /**< the name is too long */
#define VELMORA_E_IO_DEVICE ((int32_t)0x8007045D)             /**< input/output error */
#define VELMORA_E_TOO_MANY_LINKS ((int32_t)0x80070476)        /**< the file has other names (hard links) */
#define VELMORA_E_CANT_RESOLVE_FILENAME ((int32_t)0x80070781) /**< a link stands at the path */
/**@}*/

/** The longest text accepted, in bytes (1 MiB): the longest line of the table file. */
#define VELMORA_MAX_TEXT_BYTES 1048576

/* ---- The library, and the last failure of a thread ------------------------------------------ */

/** The library's version as text, "MAJOR.MINOR.PATCH": the version of the library loaded, which
    may be newer than the headers a program was built with (VELMORA_VERSION_STRING). Static
    text: never null, never to be freed. */
VELMORA_C_API const char* VELMORA_CALL velmora_version(void);
/** The library's version as numbers into *major, *minor and *patch; a null pointer leaves that
    number out. */
VELMORA_C_API void VELMORA_CALL velmora_version_numbers(int32_t* major, int32_t* minor, int32_t* patch);
/** What the calling thread's last call of this surface failed on: the function's name, what
    failed and, for the table file, the table, the system's reason and what was kept on disk.
    "" when that call did not fail. The text is the thread's own and stays valid until the
    thread's next call of any other function of the surface; never null, never to be freed; at
    most 4095 bytes (a longer one is cut). */
VELMORA_C_API const char* VELMORA_CALL velmora_last_error_message(void);
/** The system's error number (errno, the value the C runtime gives) of the calling thread's
    last call of this surface: set when that call failed on a file operation; 0 when it did not
    fail, or failed for another reason. Values differ between systems: compare the result codes
    to know what happened, and use this number to show the system's own text. */
VELMORA_C_API int32_t VELMORA_CALL velmora_last_errno(void);

/** Frees a text or an array that a function of this surface handed out; null is ignored. */
VELMORA_C_API void VELMORA_CALL velmora_free(void* memory);

/* ---- The versioning mapping ---------------------------------------------------------------
   The process-wide table that ties each exchanged source element (its identifier and
   modification date) to the identifier of the target object made from it, read from the table
   file "ORVTemp" + "/" + name + ".txt" at the start of an exchange and written back at its
   end. Every function but velmora_versioning_create answers VELMORA_E_FAIL while there is no
   table. */

/** Creates the table if there is none and gives it two new empty indexes (every record of an
    existing table is freed; what need_to_store reports is kept). VELMORA_S_OK. */
VELMORA_C_API int32_t VELMORA_CALL velmora_versioning_create(void);
/** Deletes the table and every record; nothing when there is none. */
VELMORA_C_API void VELMORA_CALL velmora_versioning_delete(void);
/** Reads the table file of name into the table. exchange_type is "MOVR_DSP_IFC",
    "MOVR_DSP_STEP" or any other text. VELMORA_S_OK when it read a table file to its end;
    VELMORA_S_FALSE when there was none yet in the table folder (a first exchange, whose close
    writes the first table); a failure otherwise: VELMORA_E_FILE_NOT_FOUND for a missing folder,
    VELMORA_E_LOCK_VIOLATION when another exchange of the name did not end in time,
    VELMORA_E_CANT_RESOLVE_FILENAME for a link at the file's name, ... The failure's text and
    the system's error number come from velmora_last_error_message and velmora_last_errno, and
    the same text goes to the exchange report when it has a report component. After a failure
    the close of this exchange writes nothing under name. */
VELMORA_C_API int32_t VELMORA_CALL velmora_versioning_read(const char* name, const char* exchange_type);
/** Looks up source_id. VELMORA_S_OK when its stored date is not earlier than date (text
    order), VELMORA_S_FALSE when it is earlier: both give its target in *target_id (free it
    with velmora_free). VELMORA_E_FAIL, *target_id untouched, when it is not stored. Sets what
    need_to_store reports next (a source_id containing "REP:" leaves it as it was). */
VELMORA_C_API int32_t VELMORA_CALL velmora_versioning_locate_input(const char* source_id, const char* date,
                                                                   char** target_id);
/** Looks up target_id: VELMORA_S_OK with its source in *source_id (free it with velmora_free);
    VELMORA_E_FAIL, *source_id untouched, when it is not stored. */
VELMORA_C_API int32_t VELMORA_CALL velmora_versioning_locate_output(const char* target_id, char** source_id);
/** 1 when the element looked up last must be stored (new or outdated, or nothing looked up
    yet), 0 when it was found up to date; VELMORA_E_FAIL without a table. */
VELMORA_C_API int32_t VELMORA_CALL velmora_versioning_need_to_store(void);
/** Stores (source_id, date, target_id), replacing every record with the same source or target.
    VELMORA_S_OK; VELMORA_S_FALSE, nothing stored, while need_to_store reports 0;
    VELMORA_E_FAIL when the record could not be kept. */
VELMORA_C_API int32_t VELMORA_CALL velmora_versioning_store(const char* source_id, const char* date,
                                                            const char* target_id);
/** Gives source_id the target new_target_id, in place of the record of source_id and that of
    current_target_id; the date is that of the record of current_target_id. VELMORA_S_OK, or
    VELMORA_E_FAIL when the record could not be inserted. */
VELMORA_C_API int32_t VELMORA_CALL velmora_versioning_replace(const char* current_target_id, const char* source_id,
                                                              const char* new_target_id);
/** Takes out the record of target_id and that of source_id. VELMORA_S_OK, also when neither
    was stored. */
VELMORA_C_API int32_t VELMORA_CALL velmora_versioning_remove(const char* target_id, const char* source_id);
/** The source identifiers of every element record, in table order: *ids points to *count texts
    (free *ids, with the texts, by one velmora_free). VELMORA_S_OK when there is at least one;
    VELMORA_E_FAIL otherwise, with *ids null and *count 0. */
VELMORA_C_API int32_t VELMORA_CALL velmora_versioning_source_ids(char*** ids, int32_t* count);
/** Writes the table to the table file of name, or with per_element 1 each element record to a
    file of its own (name + source identifier + ".txt"; any other number means the one table
    file); prints the number of records (see velmora_versioning_set_count_line). The table
    stays as it is. Answers how the write went: VELMORA_S_OK when every file it had to write is
    in place (also when there was none to write); VELMORA_S_FALSE when the new table is in
    place but its folder could not be flushed afterwards (in place, but it may not survive a
    power loss); otherwise the failure: VELMORA_E_DISK_FULL, VELMORA_E_FILE_NOT_FOUND for a
    missing folder, VELMORA_E_LOCK_VIOLATION when another exchange held the name,
    VELMORA_E_INVALIDARG for a record whose own file would not be a plain name,
    VELMORA_E_INVALID_DATA for a record kept in memory but left out of the file because it would
    not read back, ... After anything but VELMORA_S_OK, velmora_last_error_message names the
    table, the failure and what was kept on disk, velmora_last_errno gives the system's error
    number, and the same text goes to the exchange report when it has a report component. */
VELMORA_C_API int32_t VELMORA_CALL velmora_versioning_close(const char* name, int32_t per_element);
/** Sets the folder of the table files, used when "ORVTemp" is not set ("ORVTemp", read at each
    use, still wins when it is): reads and closes then both use folder + "/" + name + ".txt".
    NULL or "" sets none: without "ORVTemp" a read then looks for "/" + name + ".txt", and where
    the close writes ("E:/" + "/" + name + ".txt") when nothing is there. Process-wide, kept
    across velmora_versioning_create and _delete. VELMORA_S_OK; VELMORA_E_INVALIDARG for a text
    over the limit. */
VELMORA_C_API int32_t VELMORA_CALL velmora_versioning_set_folder(const char* folder);

#define VELMORA_COUNT_LINE_OFF ((int32_t)0)    /**< the close prints no count line */
#define VELMORA_COUNT_LINE_STDOUT ((int32_t)1) /**< the count line goes to standard output (the default) */
#define VELMORA_COUNT_LINE_STDERR ((int32_t)2) /**< the count line goes to standard error */
/** Where each close prints its count line, "Nb ELEMS in the VERSIONING MAPPING TABLE = N":
    VELMORA_COUNT_LINE_STDOUT (until this is called), VELMORA_COUNT_LINE_STDERR, or
    VELMORA_COUNT_LINE_OFF, for a converter that writes its export to standard output.
    Process-wide. VELMORA_S_OK; VELMORA_E_INVALIDARG, nothing changed, for any other number. */
VELMORA_C_API int32_t VELMORA_CALL velmora_versioning_set_count_line(int32_t where);

/* ---- The applicative data mapping: input identifiers ---------------------------------------
   The process-wide table that ties each integer identifier of an input entity to what a
   converter located for it: two lists of integer identifiers and the located objects. Objects
   are the caller's, kept as plain pointers: each must outlive its use through the mapping.
   Every function but velmora_mapping_create answers VELMORA_E_FAIL while there is no
   mapping. */

/** Creates the mapping if there is none. VELMORA_S_OK. */
VELMORA_C_API int32_t VELMORA_CALL velmora_mapping_create(void);
/** Deletes the mapping and every record; nothing when there is none. */
VELMORA_C_API void VELMORA_CALL velmora_mapping_delete(void);
/** Stores for input_id: primary (primary_count entries) becomes its first list, even when empty;
    secondary becomes its second list when it holds at least one entry; objects (object_count
    entries, null ones kept) become its objects, even when empty. A null primary, secondary or
    objects leaves that part as it was. What is stored for an entity with an old identifier
    lands under the old identifier too (with a null objects, the old identifier receives the
    entity's objects). VELMORA_S_OK; VELMORA_E_FAIL when the record could not be kept;
    VELMORA_E_INVALIDARG for a negative count or a null array with a positive count. */
VELMORA_C_API int32_t VELMORA_CALL velmora_mapping_store(int32_t input_id, const int32_t* primary,
                                                         int32_t primary_count, const int32_t* secondary,
                                                         int32_t secondary_count, void* const* objects,
                                                         int32_t object_count);
/** Makes object the located object of input_id (a null object changes nothing); not passed on
    to old identifiers. VELMORA_S_OK or VELMORA_E_FAIL. */
VELMORA_C_API int32_t VELMORA_CALL velmora_mapping_store_object(int32_t input_id, void* object);
/** Records old_id as the old identifier of the modified entity entity: everything stored for
    entity from now on lands under old_id too, and further along old_id's own old identifier; a
    chain that comes back to an identifier already on it stops there. VELMORA_S_OK. */
VELMORA_C_API int32_t VELMORA_CALL velmora_mapping_add_old_id(int32_t entity, int32_t old_id);
/** The old identifier of entity, 0 when it has none; 0 without a mapping. */
VELMORA_C_API int32_t VELMORA_CALL velmora_mapping_old_id(int32_t entity);
/** VELMORA_S_OK when something is stored for input_id, else VELMORA_E_FAIL. */
VELMORA_C_API int32_t VELMORA_CALL velmora_mapping_contains(int32_t input_id);
/** What is stored for input_id: its first list in *primary (*primary_count entries), its second
    list in *secondary, its objects in *objects; each array is freed with velmora_free and is
    null when empty. Any of the out pairs may be null pointers to leave that part out.
    VELMORA_S_OK when the first list holds at least one entry; VELMORA_E_FAIL, with every array
    handed out all the same, when it is empty; VELMORA_E_FAIL with nothing written when nothing
    is stored for input_id. */
VELMORA_C_API int32_t VELMORA_CALL velmora_mapping_locate(int32_t input_id, int32_t** primary, int32_t* primary_count,
                                                          int32_t** secondary, int32_t* secondary_count,
                                                          void*** objects, int32_t* object_count);
/** The located object of input_id in *object (null when none was stored). VELMORA_S_OK when
    something is stored for input_id; VELMORA_E_FAIL, *object untouched, otherwise. */
VELMORA_C_API int32_t VELMORA_CALL velmora_mapping_locate_object(int32_t input_id, void** object);
/** Marks the table complete (non-zero) or not (0); only a complete table lists its
    identifiers. VELMORA_S_OK. */
VELMORA_C_API int32_t VELMORA_CALL velmora_mapping_set_complete(int32_t complete);
/** Every input identifier stored, in no particular order, in *ids (*count entries; free *ids
    with velmora_free). VELMORA_S_OK; VELMORA_S_FALSE, *ids null and *count 0, when none is
    stored; VELMORA_E_FAIL, nothing written, when the table is not marked complete or nothing
    was ever stored. */
VELMORA_C_API int32_t VELMORA_CALL velmora_mapping_mapped_ids(int32_t** ids, int32_t* count);

/* ---- The exchange report front ------------------------------------------------------------
   Messages and the final status of an exchange, handed on to the host's report component. */

/** 1 when the report front has a report component, else 0. The first call of any report
    function creates the front, which asks for the component then and only then. */
VELMORA_C_API int32_t VELMORA_CALL velmora_report_has_component(void);
/** Hands message on to the report component: its answer, or VELMORA_E_FAIL without one. */
VELMORA_C_API int32_t VELMORA_CALL velmora_report_message(const char* message);
/** Hands text, status (1 to 5; any other number is handed on as 0) and value on to the report
    component: its answer, or VELMORA_E_FAIL without one. */
VELMORA_C_API int32_t VELMORA_CALL velmora_report_status(const char* text, int32_t status, int32_t value);

#ifdef __cplusplus
}
#endif

#endif /* VELMORA_VELMORA_C_H_ */
