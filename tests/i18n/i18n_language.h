#pragma once
// The language under test, chosen for the windows the test makes.
#include <QCoreApplication>
#include <QTranslator>
#include <memory>

#include "startup/language.h"

namespace orb {

// The translator of the language under test, installed before any window is made.
class InstalledLanguage {
 public:
  explicit InstalledLanguage(Language language) : translator_(TranslatorFor(language)) {
    if (translator_) QCoreApplication::installTranslator(translator_.get());
  }
  ~InstalledLanguage() {
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
  }
  bool English() const { return translator_ != nullptr; }
 private:
  std::unique_ptr<QTranslator> translator_;
};

}  // namespace orb
