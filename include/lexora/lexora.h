/* liblexora: English-dictionary look-ups for C and C++ programs, and for
 * other languages through their foreign-function interfaces.
 *
 *   lexora_dictionary* d;
 *   if (lexora_open_v2(NULL, &d) == LEXORA_OK) {
 *     if (lexora_lookup(d, "running", LEXORA_MATCH_NEAREST) == LEXORA_OK &&
 *         lexora_match_kind(d) != LEXORA_KIND_NEAREST)
 *       printf("%s /%s/ %s\n", lexora_title(d), lexora_phonetic(d),
 *              lexora_explain(d));
 *   } else {
 *     fprintf(stderr, "%s\n", lexora_errmsg(d));
 *   }
 *   lexora_close(d);
 *
 * Text in and out is UTF-8. The texts inside a dictionary are in an ANSI
 * code page, converted inside the library, one code page per handle: the
 * one the environment variable LEXORA_CODEPAGE names when it is set (936,
 * 932, 949, 950 and the other code pages the tool takes), else the one the
 * dictionary file records (lexora build records it), else 1252.
 * lexora_set_codepage changes it for one handle.
 *
 * Ownership: a handle is made by lexora_open (or lexora_open_v2) and
 * released by lexora_close. Every string the library returns is owned by
 * the library: never free it. The texts, match kind and suggestions of a
 * look-up stay valid until the next lexora_lookup, lexora_suggest or
 * lexora_close on the same handle, a head word of the word list until the
 * next lexora_browse, lexora_next, lexora_previous or lexora_close on it,
 * an error message until the next call on the handle, and the strings of
 * lexora_version, lexora_status_text and lexora_kind_name for ever.
 *
 * Threads: separate handles may be used from separate threads at once, on
 * the same file too. One handle may also be used from several threads at
 * once: its calls are serialised, and what a call leaves to be read (the
 * texts, match kind and suggestions of a look-up, a head word, the error
 * message) is kept for the thread that made the call, so "valid until the
 * next call" above means the next call from the same thread. The word
 * list is one per handle, shared by every thread that steps it.
 */
#ifndef LEXORA_LEXORA_H_
#define LEXORA_LEXORA_H_

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define LEXORA_API __attribute__((visibility("default")))
#else
#define LEXORA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The version of the library's interface these declarations describe. */
#define LEXORA_VERSION_MAJOR 1
#define LEXORA_VERSION_MINOR 1
#define LEXORA_VERSION_PATCH 0

/* Results. LEXORA_OK and LEXORA_NOT_FOUND are answers; the negative
 * values are errors. */
typedef enum lexora_status {
  LEXORA_OK = 0,
  /* lexora_lookup: no entry answers the word under the flag given.
   * lexora_browse: no head word answers the word. lexora_next and
   * lexora_previous: the word list is at the dictionary's end (or
   * beginning) and stays where it is. */
  LEXORA_NOT_FOUND = 1,
  /* A null handle, word or output pointer. */
  LEXORA_ERROR_ARGUMENT = -1,
  /* The dictionary cannot be opened: no such file, no right to read it,
   * not a dictionary, or (for the default dictionary) none can be named. */
  LEXORA_ERROR_OPEN = -2,
  /* Memory ran out. */
  LEXORA_ERROR_MEMORY = -3,
  /* lexora_next or lexora_previous without a word list: none was made
   * (call lexora_browse first) or the last step lost it. */
  LEXORA_ERROR_NO_LIST = -4,
  /* A step of the word list reached a block of the dictionary that cannot
   * be read; the list is gone. */
  LEXORA_ERROR_DAMAGED = -5
} lexora_status;

/* Comparison flags of lexora_lookup. The low 16 bits of a flag are the
 * comparison; every other value of them finds nothing. */
#define LEXORA_MATCH_NEAREST 0  /* the nearest head word */
#define LEXORA_MATCH_EXACT 1    /* exactly the word */
#define LEXORA_MATCH_CASELESS 2 /* the word but for the case of A-Z */

/* An open dictionary. */
typedef struct lexora_dictionary lexora_dictionary;

/* The library's version, "MAJOR.MINOR.PATCH". */
LEXORA_API const char* lexora_version(void);

/* A short English description of a status, e.g. "dictionary cannot be
 * opened"; "unknown status" for a value not listed above. */
LEXORA_API const char* lexora_status_text(int status);

/* Writes the path of the default dictionary, NUL-ended, into buffer (size
 * bytes): the file LEXORA_DICT names (the first, when it lists several
 * separated by ':' as the lexora tool takes them), else
 * share/lexora/dmlex.dic of the tree the library is installed in when it
 * exists, else dmlex.dic next to the library. Returns the path's length without its NUL; when that is
 * size or more, only size - 1 bytes and a NUL were written (none when size
 * is 0). Returns 0 when no path can be named. */
LEXORA_API size_t lexora_default_path(char* buffer, size_t size);

/* Opens the dictionary file at path (UTF-8), or the default dictionary
 * when path is NULL. On LEXORA_OK *dictionary is a new handle; otherwise
 * it is NULL. Errors: LEXORA_ERROR_ARGUMENT (dictionary is NULL),
 * LEXORA_ERROR_OPEN, LEXORA_ERROR_MEMORY; since 1.1, lexora_errmsg(NULL)
 * says why. */
LEXORA_API int lexora_open(const char* path, lexora_dictionary** dictionary);

/* Closes the dictionary and releases the handle and every string it
 * returned. NULL is accepted and does nothing. */
LEXORA_API void lexora_close(lexora_dictionary* dictionary);

/* Looks word (UTF-8; invalid bytes read as U+FFFD) up. Inflected forms
 * are reduced first (running -> run, wolves -> wolf); flag is one of the
 * LEXORA_MATCH_ values. Returns LEXORA_OK when an entry answers it, and
 * then the texts below describe that entry; LEXORA_NOT_FOUND otherwise,
 * and then the texts are empty. LEXORA_ERROR_ARGUMENT for a null handle
 * or word. Under LEXORA_MATCH_NEAREST some entry always answers: since
 * 1.1, lexora_match_kind tells the nearest head word (a guess) from an
 * answer. */
LEXORA_API int lexora_lookup(lexora_dictionary* dictionary, const char* word,
                             int32_t flag);

/* The texts of the entry the last lexora_lookup found, in UTF-8: its head
 * word, its phonetic text, its explanation (sense groups such as
 * "n.plural of wolf;", at most 255 bytes in the dictionary's code page)
 * and its extended text (which may hold several lines separated by '\n';
 * empty when the entry has none). Empty strings before the first look-up,
 * after one that found nothing, and for a null handle; never NULL. */
LEXORA_API const char* lexora_title(const lexora_dictionary* dictionary);
LEXORA_API const char* lexora_phonetic(const lexora_dictionary* dictionary);
LEXORA_API const char* lexora_explain(const lexora_dictionary* dictionary);
LEXORA_API const char* lexora_extended(const lexora_dictionary* dictionary);

/* Starts the word list at word (UTF-8): *head_word is set to the stored
 * head word the list starts at (word itself when it is stored, else the
 * head word that answers it). LEXORA_NOT_FOUND when none answers,
 * LEXORA_ERROR_DAMAGED when the index record naming the word's block
 * cannot be read; then *head_word is NULL and no list is left. */
LEXORA_API int lexora_browse(lexora_dictionary* dictionary, const char* word,
                             const char** head_word);

/* Steps the word list one head word forwards (lexora_next) or backwards
 * (lexora_previous) in dictionary order and sets *head_word to it.
 * LEXORA_NOT_FOUND at the end, LEXORA_ERROR_NO_LIST without a list,
 * LEXORA_ERROR_DAMAGED when the next block, or the index record naming
 * it, cannot be read (damaged, or the file changed); *head_word is
 * NULL after any of them. */
LEXORA_API int lexora_next(lexora_dictionary* dictionary,
                           const char** head_word);
LEXORA_API int lexora_previous(lexora_dictionary* dictionary,
                               const char** head_word);

/* Since 1.1 ----------------------------------------------------------- */

/* How the entry of the last look-up answers the word asked for. EXACT,
 * CASE and INFLECTED are answers; NEAREST is only a guess (no entry holds
 * the word or a form of it, and the head word nearest to it came back, as
 * LEXORA_MATCH_NEAREST asks); NONE is a miss. */
typedef enum lexora_kind {
  LEXORA_KIND_NONE = 0,      /* nothing found, or no look-up yet */
  LEXORA_KIND_EXACT = 1,     /* the word's own entry */
  LEXORA_KIND_CASE = 2,      /* the word but for the case of A-Z */
  LEXORA_KIND_INFLECTED = 3, /* a form the suffix rules reduced it to */
  LEXORA_KIND_NEAREST = 4    /* the nearest head word: a guess */
} lexora_kind;

/* Opens like lexora_open, but a dictionary that cannot be opened still
 * gives a handle (LEXORA_ERROR_OPEN with *dictionary set), whose
 * lexora_errmsg says why; close it with lexora_close. Every other call on
 * such a handle fails with LEXORA_ERROR_OPEN. *dictionary is NULL only
 * for LEXORA_ERROR_ARGUMENT and LEXORA_ERROR_MEMORY. */
LEXORA_API int lexora_open_v2(const char* path,
                              lexora_dictionary** dictionary);

/* The status of the last call on the handle that failed (a negative
 * LEXORA_ERROR_ value), or LEXORA_OK when the last call did not fail;
 * and its English message, for example "cannot open /tmp/x.dic: no such
 * file". "not an error" after a call that did not fail. With a NULL
 * handle: the status and message of the last lexora_open or
 * lexora_open_v2 that failed in the calling thread ("not an error" when
 * none did). Never NULL. */
LEXORA_API int lexora_errcode(const lexora_dictionary* dictionary);
LEXORA_API const char* lexora_errmsg(const lexora_dictionary* dictionary);

/* lexora_lookup of a word given by its length: word holds length bytes of
 * UTF-8 and may hold NULs (a word with a NUL is not found under any flag,
 * as the tool answers it). */
LEXORA_API int lexora_lookup_n(lexora_dictionary* dictionary,
                               const char* word, size_t length, int32_t flag);

/* The match kind (a lexora_kind) of the last lexora_lookup or
 * lexora_lookup_n; LEXORA_KIND_NONE for a null handle. */
LEXORA_API int lexora_match_kind(const lexora_dictionary* dictionary);

/* "exact", "case", "inflected", "nearest" or "none" (the names the tool's
 * JSON output gives); "none" for a value not listed. */
LEXORA_API const char* lexora_kind_name(int kind);

/* Did you mean: up to max_count stored head words (UTF-8) that the word
 * most likely misspells, best first, read with lexora_suggestion. The
 * first call on a handle reads every head word of the file to index them.
 * Returns LEXORA_OK when there is at least one, LEXORA_NOT_FOUND when no
 * head word lies within two edits, LEXORA_ERROR_DAMAGED when the
 * dictionary cannot be read whole. */
LEXORA_API int lexora_suggest(lexora_dictionary* dictionary, const char* word,
                              size_t max_count);
LEXORA_API int lexora_suggest_n(lexora_dictionary* dictionary,
                                const char* word, size_t length,
                                size_t max_count);

/* The number of suggestions the last lexora_suggest made, and the index-th
 * of them (NULL past the end or for a null handle). */
LEXORA_API size_t lexora_suggestion_count(const lexora_dictionary* dictionary);
LEXORA_API const char* lexora_suggestion(const lexora_dictionary* dictionary,
                                         size_t index);

/* lexora_browse of a word given by its length. */
LEXORA_API int lexora_browse_n(lexora_dictionary* dictionary, const char* word,
                               size_t length, const char** head_word);

/* The code page the handle reads the dictionary's texts in (see the top of
 * this file); 0 for a null handle. */
LEXORA_API unsigned int lexora_codepage(const lexora_dictionary* dictionary);

/* Reads the dictionary's texts in code page codepage from now on, for this
 * handle alone. LEXORA_ERROR_ARGUMENT for a code page the library cannot
 * convert (the handle keeps its code page). */
LEXORA_API int lexora_set_codepage(lexora_dictionary* dictionary,
                                   unsigned int codepage);

#ifdef __cplusplus
}
#endif

#endif /* LEXORA_LEXORA_H_ */
