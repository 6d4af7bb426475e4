/* liblexora: English-dictionary look-ups for C and C++ programs, and for
 * other languages through their foreign-function interfaces.
 *
 *   lexora_dictionary* d;
 *   if (lexora_open(NULL, &d) == LEXORA_OK) {
 *     if (lexora_lookup(d, "running", LEXORA_MATCH_NEAREST) == LEXORA_OK)
 *       printf("%s /%s/ %s\n", lexora_title(d), lexora_phonetic(d),
 *              lexora_explain(d));
 *     lexora_close(d);
 *   }
 *
 * Text in and out is UTF-8. The texts inside a dictionary are in an ANSI
 * code page, converted inside the library: 1252 unless the environment
 * variable LEXORA_CODEPAGE names another (936, 932, 949, 950 and the other
 * code pages the tool takes).
 *
 * Ownership: a handle is made by lexora_open and released by lexora_close.
 * Every string the library returns is owned by the library: never free it.
 * The texts of a look-up stay valid until the next lexora_lookup or
 * lexora_close on the same handle, a head word of the word list until the
 * next lexora_browse, lexora_next, lexora_previous or lexora_close on it,
 * and the strings of lexora_version and lexora_status_text for ever.
 *
 * Threads: a handle is used by one thread at a time; separate handles may
 * be used from separate threads at once, on the same file too.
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
#define LEXORA_VERSION_MINOR 0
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
 * bytes): the file LEXORA_DICT names, else share/lexora/dmlex.dic of the
 * tree the library is installed in when it exists, else dmlex.dic next to
 * the library. Returns the path's length without its NUL; when that is
 * size or more, only size - 1 bytes and a NUL were written (none when size
 * is 0). Returns 0 when no path can be named. */
LEXORA_API size_t lexora_default_path(char* buffer, size_t size);

/* Opens the dictionary file at path (UTF-8), or the default dictionary
 * when path is NULL. On LEXORA_OK *dictionary is a new handle; otherwise
 * it is NULL. Errors: LEXORA_ERROR_ARGUMENT (dictionary is NULL),
 * LEXORA_ERROR_OPEN, LEXORA_ERROR_MEMORY. */
LEXORA_API int lexora_open(const char* path, lexora_dictionary** dictionary);

/* Closes the dictionary and releases the handle and every string it
 * returned. NULL is accepted and does nothing. */
LEXORA_API void lexora_close(lexora_dictionary* dictionary);

/* Looks word (UTF-8; invalid bytes read as U+FFFD) up. Inflected forms
 * are reduced first (running -> run, wolves -> wolf); flag is one of the
 * LEXORA_MATCH_ values. Returns LEXORA_OK when an entry answers it, and
 * then the texts below describe that entry; LEXORA_NOT_FOUND otherwise,
 * and then the texts are empty. LEXORA_ERROR_ARGUMENT for a null handle
 * or word. */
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

#ifdef __cplusplus
}
#endif

#endif /* LEXORA_LEXORA_H_ */
