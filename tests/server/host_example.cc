// A minimal C++ host of the Dictionary class, as the README shows it:
// created by ProgID through the registry, called through IDictionary.
//   lexora_host_example DICTIONARY WORD
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <cwchar>

#include "lexora_idl.h"  // IDictionary, CLSID_Dictionary (from widl)

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lexora_host_example DICTIONARY WORD\n");
    return 2;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  int status = 1;
  CLSID clsid;
  IDictionary* dict = nullptr;
  if (SUCCEEDED(CLSIDFromProgID(L"Lexora.Dictionary", &clsid)) &&
      SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IDictionary,
                                 reinterpret_cast<void**>(&dict)))) {
    BSTR path = SysAllocString(argv[1]);
    BSTR word = SysAllocString(argv[2]);
    // S_FALSE (1) means "not opened" or "not found": compare with S_OK.
    if (dict->Open(path) == S_OK && dict->Lookup(word, 0) == S_OK) {
      BSTR title = nullptr, phonetic = nullptr, explain = nullptr;
      dict->GetTitle(&title);  // each call hands out a new BSTR
      dict->GetPhonetic(&phonetic);
      dict->GetExplain(&explain);
      std::wprintf(L"%ls [%ls] %ls\n", title, phonetic, explain);
      SysFreeString(title);
      SysFreeString(phonetic);
      SysFreeString(explain);
      status = 0;
    }
    dict->Close();
    dict->Release();
    SysFreeString(path);
    SysFreeString(word);
  }
  CoUninitialize();
  return status;
}
