/* Looks words up with liblexora's C interface.
 *
 *   lookup-c [-d DICTIONARY] WORD...
 *
 * Prints for each word the head word that answers it, its phonetic text,
 * its explanation and its extended text, then the two head words that
 * follow it. Uses the default dictionary unless -d names one. Exit status:
 * 0 every word found, 1 some not found, 2 the dictionary cannot be opened
 * or no word was given. */
#include <lexora/lexora.h>

#include <stdio.h>
#include <string.h>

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

  lexora_dictionary* dict = NULL;
  int status = lexora_open(path, &dict);
  if (status != LEXORA_OK) {
    char shown[4096];
    if (path == NULL) lexora_default_path(shown, sizeof shown);
    fprintf(stderr, "cannot open '%s': %s\n", path ? path : shown,
            lexora_status_text(status));
    return 2;
  }

  int missed = 0;
  for (int i = first; i < argc; ++i) {
    if (lexora_lookup(dict, argv[i], LEXORA_MATCH_NEAREST) != LEXORA_OK) {
      printf("%s: not found\n", argv[i]);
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
