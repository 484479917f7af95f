// The command interpreter: parses each command, keeps the registry of open devices by alias and
// passes each command on to its device. Interpreter-level verbs run from a table.
#include "mci/interpreter.h"

#include <utility>

#include "mci/errors.h"
#include "mci/grammar.h"
#include "mci/null_device.h"

namespace mci {

struct Interpreter::Impl {
  struct OpenDevice {
    QString name;                    // the alias as written at open (or the element without one)
    std::shared_ptr<Device> device;  // shared so that a command in progress keeps it alive
  };
  using Handler = uint32_t (Impl::*)(const QString& text, QString& answer, QString& detail);
  struct VerbEntry {
    const char* verb;
    Handler handler;
  };

  std::map<QString, OpenDevice> open;        // by lower-cased alias
  std::map<QString, DeviceFactory> types;    // by lower-cased type name
  DeviceFactory fileFactory;                 // opens elements that are not type names
  uint32_t lastError = kOk;                  // code of the last failed command
  QString lastDetail;                        // its explanation

  uint32_t Dispatch(const QString& text, QString& answer, QString& detail);
  uint32_t Open(const QString& text, QString& answer, QString& detail);
  uint32_t Close(const QString& text, QString& answer, QString& detail);
  uint32_t SysInfo(const QString& text, QString& answer, QString& detail);
  uint32_t ToDevice(const QString& text, QString& answer, QString& detail);
  uint32_t Create(const OpenRequest& request, std::unique_ptr<Device>& device, QString& detail);
  void CloseAll();

  static const VerbEntry kVerbs[];  // the verbs the interpreter itself handles
};

// Every other known verb goes to the named device.
const Interpreter::Impl::VerbEntry Interpreter::Impl::kVerbs[] = {
    {"open", &Interpreter::Impl::Open},
    {"close", &Interpreter::Impl::Close},
    {"sysinfo", &Interpreter::Impl::SysInfo},
};

namespace {

QString Key(const QString& name) { return name.toLower(); }

QString FirstWord(const QString& text) {
  QStringList words;
  if (SplitWords(text, words) != kOk || words.isEmpty()) return QString();
  return words[0].toLower();
}

QString NotOpenDetail(const QString& name) {
  return QStringLiteral("No device is open as \"%1\".").arg(name);
}

}  // namespace

uint32_t Interpreter::Impl::Dispatch(const QString& text, QString& answer, QString& detail) {
  const QString verb = FirstWord(text);
  for (const VerbEntry& entry : kVerbs)
    if (verb == QLatin1String(entry.verb)) return (this->*entry.handler)(text, answer, detail);
  return ToDevice(text, answer, detail);
}

uint32_t Interpreter::Impl::Create(const OpenRequest& request, std::unique_ptr<Device>& device,
                                   QString& detail) {
  // A device is named by its type, or by an unquoted element that is a type's name ("open null");
  // a quoted element is always a file.
  const bool byElement = request.type.isEmpty() && !request.elementQuoted;
  auto type = request.type.isEmpty() && !byElement ? types.end()
                                                   : types.find(Key(byElement ? request.element : request.type));
  DeviceFactory factory;
  if (type != types.end()) factory = type->second;
  else if (!request.type.isEmpty()) {
    detail = QStringLiteral("There is no device type \"%1\".").arg(request.type);
    return kBadParameter;
  } else factory = fileFactory;
  if (!factory) {
    detail = QStringLiteral("No device is installed that opens files (\"%1\").").arg(request.element);
    return kUnsupportedFormat;
  }
  uint32_t error = kOk;
  device = factory(request, error);
  if (device) return kOk;
  detail = request.detail;
  return error != kOk ? error : kDeviceFailed;
}

uint32_t Interpreter::Impl::Open(const QString& text, QString&, QString& detail) {
  OpenRequest request;
  bool wait = false;
  if (const uint32_t code = ParseOpen(text, request, wait, detail)) return code;
  if (request.alias.isEmpty()) request.alias = request.element;
  if (Key(request.alias) == QLatin1String("all")) {
    detail = QStringLiteral("\"all\" cannot be an alias.");
    return kBadParameter;
  }
  if (open.count(Key(request.alias))) {
    detail = QStringLiteral("\"%1\" is already open.").arg(request.alias);
    return kAliasInUse;
  }
  std::unique_ptr<Device> device;
  if (const uint32_t code = Create(request, device, detail)) return code;
  // A factory may run the event loop; the alias may have been taken meanwhile.
  if (open.count(Key(request.alias))) {
    detail = QStringLiteral("\"%1\" is already open.").arg(request.alias);
    return kAliasInUse;
  }
  open[Key(request.alias)] = OpenDevice{request.alias, std::shared_ptr<Device>(std::move(device))};
  return kOk;
}

uint32_t Interpreter::Impl::Close(const QString& text, QString& answer, QString& detail) {
  Command command;
  if (const uint32_t code = ParseCommand(text, command, detail)) return code;
  if (Key(command.device) == QLatin1String("all")) {
    CloseAll();
    return kOk;
  }
  auto found = open.find(Key(command.device));
  if (found == open.end()) {
    detail = NotOpenDetail(command.device);
    return kDeviceNotOpen;
  }
  // Out of the registry first: the device is gone for every later command, even one that runs
  // while it closes; it is destroyed when its close returns.
  std::shared_ptr<Device> device = std::move(found->second.device);
  open.erase(found);
  const uint32_t code = device->Execute(command, answer);
  if (code != kOk) detail = device->LastErrorDetail();
  return code;
}

// "sysinfo all quantity [open]": the number of open devices (or of device types);
// "sysinfo all name N [open]": the N-th of them (from 1).
uint32_t Interpreter::Impl::SysInfo(const QString& text, QString& answer, QString& detail) {
  Command command;
  if (const uint32_t code = ParseCommand(text, command, detail)) return code;
  QStringList names;
  const bool ofOpen = command.args.size() >= 1 && command.args.last().toLower() == QLatin1String("open");
  if (ofOpen)
    for (const auto& [key, entry] : open) names.append(entry.name);
  else
    for (const auto& [key, factory] : types) names.append(key);
  const QString what = command.args.value(0).toLower();
  if (Key(command.device) != QLatin1String("all")) {
    detail = QStringLiteral("Only \"sysinfo all\" is known.");
    return kBadParameter;
  }
  if (what == QLatin1String("quantity")) {
    answer = QString::number(names.size());
    return kOk;
  }
  int32_t n = 0;
  if (what == QLatin1String("name") && ReadInteger(command.args.value(1), n)) {
    if (n < 1 || n > names.size()) return kOutOfRange;
    answer = names[n - 1];
    return kOk;
  }
  detail = QStringLiteral("Use \"quantity\" or \"name N\".");
  return what == QLatin1String("name") ? kBadInteger : kBadParameter;
}

uint32_t Interpreter::Impl::ToDevice(const QString& text, QString& answer, QString& detail) {
  Command command;
  if (const uint32_t code = ParseCommand(text, command, detail)) return code;
  auto found = open.find(Key(command.device));
  if (found == open.end()) {
    detail = NotOpenDetail(command.device);
    return kDeviceNotOpen;
  }
  std::shared_ptr<Device> device = found->second.device;  // alive even if closed meanwhile
  const uint32_t code = device->Execute(command, answer);
  if (code != kOk) detail = device->LastErrorDetail();
  return code;
}

void Interpreter::Impl::CloseAll() {
  std::map<QString, OpenDevice> closing;
  closing.swap(open);
  for (auto& [key, entry] : closing) {
    Command command;
    QString detail;
    QString answer;
    if (ParseCommand(QStringLiteral("close \"%1\"").arg(entry.name), command, detail) == kOk)
      entry.device->Execute(command, answer);
  }
}

Interpreter::Interpreter() : impl_(std::make_unique<Impl>()) {
  RegisterDeviceType(QString::fromLatin1(kNullDeviceType), OpenNullDevice);
}

Interpreter::~Interpreter() { impl_->CloseAll(); }

uint32_t Interpreter::Send(const QString& command, QString& answer) {
  answer.clear();
  QString detail;
  const uint32_t code = impl_->Dispatch(command, answer, detail);
  if (code != kOk) {
    answer.clear();
    impl_->lastError = code;
    impl_->lastDetail = detail;
  }
  return code;
}

QString Interpreter::ErrorText(uint32_t code) {
  if (code != kOk || impl_->lastError == kOk) return mci::ErrorText(code);
  const QString text = mci::ErrorText(impl_->lastError);
  return impl_->lastDetail.isEmpty() ? text : text + QLatin1Char(' ') + impl_->lastDetail;
}

void Interpreter::RegisterDeviceType(const QString& type, DeviceFactory factory) {
  impl_->types[Key(type)] = std::move(factory);
}

void Interpreter::SetFileDeviceFactory(DeviceFactory factory) { impl_->fileFactory = std::move(factory); }

void Interpreter::CloseAll() { impl_->CloseAll(); }

}  // namespace mci
