// What the dictionary object makes of inflected forms: a dictionary of the
// given head words is written to a scratch file, opened with CDictionary
// and each form is looked up as a host looks it up, through the object's
// own suffix rules. The answer is the head word the look-up lands on.
#ifndef LEXORA_IMPORTER_RULE_CHECK_H_
#define LEXORA_IMPORTER_RULE_CHECK_H_

#include <string>
#include <vector>

namespace lexora::wordnet {

class RuleCheck {
 public:
  virtual ~RuleCheck() = default;
  // For each form, the head word a look-up with flag 2 answers with (the
  // form itself, or what the suffix rules reduce it to), or "" when it
  // finds none. False with a message when the check cannot be run.
  virtual bool Run(const std::vector<std::string>& headWords,
                   const std::vector<std::string>& forms,
                   std::vector<std::string>* answers, std::string* error) = 0;
};

// The check through the dictionary object itself. The scratch dictionary is
// written to scratchPath (replaced, and removed afterwards).
class ComponentRuleCheck : public RuleCheck {
 public:
  explicit ComponentRuleCheck(std::string scratchPath)
      : scratchPath_(std::move(scratchPath)) {}
  bool Run(const std::vector<std::string>& headWords,
           const std::vector<std::string>& forms,
           std::vector<std::string>* answers, std::string* error) override;

 private:
  std::string scratchPath_;
};

// Looks the forms up in the dictionary file at path as a host does (flag
// 2): the title answered, or "" when the look-up finds nothing. False when
// the file cannot be opened.
bool LookUpForms(const std::string& path, const std::vector<std::string>& forms,
                 std::vector<std::string>* answers);

}  // namespace lexora::wordnet

#endif  // LEXORA_IMPORTER_RULE_CHECK_H_
