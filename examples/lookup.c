/* Looks words up with liblexora's C interface.
 *
 *   lookup-c [-d DICTIONARY] WORD...
 *
 * Prints for each word the head word that answers it (the word itself, the
 * word but for case, or the form it is inflected from: running -> run),
 * its phonetic text, its explanation and its extended text, then the two
 * head words that follow it. A word the dictionary does not hold is said
 * to be missing, with the nearest head word when there is one (a guess,
 * not an answer) and the words it may misspell. Uses the default
 * dictionary unless -d names one. Exit status: 0 every word answered, 1
 * some only guessed or not found, 2 the dictionary cannot be opened or no
 * word was given. */
#include <lexora/lexora.h>

#include <stdio.h>
#include <string.h>

/* Prints the head words word may misspell, when there are any. */
static void print_suggestions(lexora_dictionary* dict, const char* word) {
  if (lexora_suggest(dict, word, 5) != LEXORA_OK) return;
  printf("  did you mean:");
  for (size_t i = 0; i < lexora_suggestion_count(dict); ++i)
    printf("%s %s", i == 0 ? "" : ",", lexora_suggestion(dict, i));
  printf("?\n");
}

int main(int argc, char** argv) {
  const char* path = NULL; /* the default dictionary */
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "-d") == 0) {
    path = argv[2];
    first = 3;
  }
  if (first >= argc) {
    fprintf(stderr, "usage: %s [-d DICTIONARY] WORD...\n", argv[0]);
    return 2;
  }

  /* lexora_open_v2 gives a handle even when the dictionary cannot be
   * opened, so that lexora_errmsg can say why. */
  lexora_dictionary* dict = NULL;
  if (lexora_open_v2(path, &dict) != LEXORA_OK) {
    fprintf(stderr, "%s\n", lexora_errmsg(dict));
    lexora_close(dict);
    return 2;
  }

  int missed = 0;
  for (int i = first; i < argc; ++i) {
    const int status = lexora_lookup(dict, argv[i], LEXORA_MATCH_NEAREST);
    if (status < 0) {
      fprintf(stderr, "%s: %s\n", argv[i], lexora_errmsg(dict));
      lexora_close(dict);
      return 2;
    }
    /* LEXORA_MATCH_NEAREST answers LEXORA_OK with the nearest head word
     * for any word; the match kind tells that guess from an answer. */
    const int kind = lexora_match_kind(dict);
    if (kind == LEXORA_KIND_NONE || kind == LEXORA_KIND_NEAREST) {
      if (kind == LEXORA_KIND_NEAREST)
        printf("%s: not in the dictionary; the nearest head word is %s\n",
               argv[i], lexora_title(dict));
      else
        printf("%s: not found\n", argv[i]);
      print_suggestions(dict, argv[i]);
      missed = 1;
      continue;
    }
    /* The texts belong to dict until its next look-up. */
    printf("%s: %s", argv[i], lexora_title(dict));
    if (lexora_phonetic(dict)[0] != '\0')
      printf(" /%s/", lexora_phonetic(dict));
    printf("\n  %s\n", lexora_explain(dict));
    if (lexora_extended(dict)[0] != '\0')
      printf("  extended: %s\n", lexora_extended(dict));

    const char* head = NULL;
    if (lexora_browse(dict, lexora_title(dict), &head) == LEXORA_OK) {
      printf("  then:");
      for (int n = 0; n < 2 && lexora_next(dict, &head) == LEXORA_OK; ++n)
        printf(" %s", head);
      printf("\n");
    }
  }
  lexora_close(dict);
  return missed;
}
