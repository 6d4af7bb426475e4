// Allocations that fail on request. The test program that links
// failing_alloc.cc replaces the global operators new and delete, and is
// linked with malloc wrapped, so that both kinds of allocation of the code
// under test (and of the file-access library, which takes its operator new
// from the program) can be made to fail.
#ifndef LEXORA_TESTS_COMPONENT_FAILING_ALLOC_H_
#define LEXORA_TESTS_COMPONENT_FAILING_ALLOC_H_

namespace lexora::test {

// How allocations fail while a FailingAllocations object lives.
enum class FailMode {
  kOnce,       // only the allocation numbered n (from 0) fails
  kFromThenOn  // that one and every later one fails
};

// Counts the allocations made while it lives and fails them as its mode
// says; ends the failures when it goes. One at a time.
class FailingAllocations {
 public:
  FailingAllocations(long n, FailMode mode);
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
  ~FailingAllocations();

  // How many allocations were refused so far.
  long Refused() const;
};

}  // namespace lexora::test

#endif  // LEXORA_TESTS_COMPONENT_FAILING_ALLOC_H_
