#include "mkbbs/bbs_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/limits.h"
#include "core/text_ops.h"

namespace parvel::mkbbs {

namespace {

// Rooms of the texts as the writer fills them. The CONFIG.RA texts have no
// room of their own to this system; the writer keeps each clear of the next
// field it knows of.
constexpr std::size_t kBbsNameRoom = offsets::kConfigSysopName - offsets::kConfigBbsName - 1;
constexpr std::size_t kConfigTextRoom = 255;
constexpr std::size_t kNameRoom = 40;
constexpr std::size_t kFileNameRoom = 12;
constexpr std::size_t kUploaderRoom = 35;
constexpr std::size_t kPasswordRoom = offsets::kHeaderCost - offsets::kHeaderPassword - 1;

void PutU16(unsigned char* p, std::uint16_t value) {
  p[0] = static_cast<unsigned char>(value & 0xFF);
  p[1] = static_cast<unsigned char>(value >> 8);
}

void PutU32(unsigned char* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

void PutText(unsigned char* record, std::size_t offset, std::size_t room, const std::string& value) {
  std::size_t length = std::min(value.size(), room);
  record[offset] = static_cast<unsigned char>(length);
  std::copy_n(value.data(), length, record + offset + 1);
}

void PutFlags(unsigned char* p, const FlagSet& flags) { std::copy(flags.begin(), flags.end(), p); }

template <class Record>
std::string Bytes(const Record& record) {
  return std::string(reinterpret_cast<const char*>(record.Bytes.data()), record.Bytes.size());
}

constexpr std::size_t kHighestAreaNumber = 65535;

}  // namespace

std::uint32_t PackStamp(const DosDateTime& when) {
  // Seven bits of year: 1980 to 2107; anything outside is pinned to the ends.
  unsigned year = std::clamp<unsigned>(when.Year, 1980, 2107) - 1980;
  std::uint32_t date = (year << 9) | ((when.Month & 0x0Fu) << 5) | (when.Day & 0x1Fu);
  std::uint32_t time =
      ((when.Hour & 0x1Fu) << 11) | ((when.Minute & 0x3Fu) << 5) | ((when.Second / 2u) & 0x1Fu);
  return (date << 16) | time;
}

BbsConfigRecord EncodeConfig(const BbsPlan& bbs) {
  BbsConfigRecord r;
  PutText(r.Bytes.data(), offsets::kConfigBbsName, kBbsNameRoom, bbs.BbsName);
  PutText(r.Bytes.data(), offsets::kConfigSysopName, kConfigTextRoom, bbs.SysopName);
  PutText(r.Bytes.data(), offsets::kConfigFileBasePath, kConfigTextRoom, bbs.FileBasePath);
  return r;
}

FileGroupRecord EncodeGroup(const GroupPlan& group) {
  FileGroupRecord r;
  PutText(r.Bytes.data(), offsets::kGroupName, kNameRoom, group.Name);
  PutU16(&r.Bytes[offsets::kGroupSecurity], group.Security);
  PutFlags(&r.Bytes[offsets::kGroupFlags], group.Flags);
  PutFlags(&r.Bytes[offsets::kGroupNotFlags], group.NotFlags);
  return r;
}

FileAreaRecord EncodeArea(const AreaPlan& area) {
  FileAreaRecord r;
  PutText(r.Bytes.data(), offsets::kAreaName, kNameRoom, area.Name);
  r.Bytes[offsets::kAreaAttributes] = area.Attributes;
  PutU16(&r.Bytes[offsets::kAreaGroup], area.Group);
  PutU16(&r.Bytes[offsets::kAreaDefaultCost], area.DefaultCost);
  PutU16(&r.Bytes[offsets::kAreaSecurity], area.Security);
  PutFlags(&r.Bytes[offsets::kAreaFlags], area.Flags);
  PutFlags(&r.Bytes[offsets::kAreaNotFlags], area.NotFlags);
  return r;
}

FileHeaderRecord EncodeHeader(const FilePlan& file, std::uint32_t description_offset) {
  FileHeaderRecord r;
  PutText(r.Bytes.data(), offsets::kHeaderName, kFileNameRoom, file.Name);
  PutU32(&r.Bytes[offsets::kHeaderSize], static_cast<std::uint32_t>(file.Size));
  PutText(r.Bytes.data(), offsets::kHeaderUploader, kUploaderRoom, file.Uploader);
  PutU32(&r.Bytes[offsets::kHeaderOtherStamp], PackStamp(file.OtherDate));
  PutU32(&r.Bytes[offsets::kHeaderFileStamp], PackStamp(file.FileDate));
  PutU16(&r.Bytes[offsets::kHeaderTimesDownloaded], file.TimesDownloaded);
  r.Bytes[offsets::kHeaderAttributes] = file.Attributes;
  PutText(r.Bytes.data(), offsets::kHeaderPassword, kPasswordRoom, file.Password);
  PutU16(&r.Bytes[offsets::kHeaderCost], file.Cost);
  PutU32(&r.Bytes[offsets::kHeaderDescriptionOffset], description_offset);
  return r;
}

std::string FileBaseDirOf(const BbsPlan& bbs) {
  std::string dir;
  AssignBounded(dir, bbs.FileBasePath, kPathMax);
  EnsureTrailingBackslash(dir);
  return dir;
}

void EncodeAreaFiles(const AreaPlan& area, std::string& header_bytes,
                     std::string& description_bytes) {
  header_bytes.clear();
  description_bytes.clear();
  header_bytes.reserve(area.Files.size() * kFileHeaderRecordSize);
  for (const FilePlan& file : area.Files) {
    std::uint32_t offset = file.HasOffsetOverride
                               ? file.OffsetOverride
                               : static_cast<std::uint32_t>(description_bytes.size());
    description_bytes += file.Description;
    if (!file.NoFinalZero) description_bytes.push_back('\0');
    header_bytes += Bytes(EncodeHeader(file, offset));
  }
}

std::map<std::string, std::string> BuildBbsHomeFiles(const BbsPlan& bbs) {
  std::map<std::string, std::string> files;
  files["CONFIG.RA"] = Bytes(EncodeConfig(bbs));
  std::string& groups = files["FGROUPS.RA"];
  groups.reserve(bbs.Groups.size() * kFileGroupRecordSize);
  for (const GroupPlan& group : bbs.Groups) groups += Bytes(EncodeGroup(group));
  std::string& areas = files["FILES.RA"];
  areas.reserve(bbs.Areas.size() * kFileAreaRecordSize);
  for (const AreaPlan& area : bbs.Areas) areas += Bytes(EncodeArea(area));
  return files;
}

std::map<std::string, std::string> BuildBbsFiles(const BbsPlan& bbs) {
  std::map<std::string, std::string> files = BuildBbsHomeFiles(bbs);
  std::string base = FileBaseDirOf(bbs);
  // Area numbers are 16 bits wide: an area beyond 65535 has no files of its own.
  std::size_t numbered = std::min(bbs.Areas.size(), kHighestAreaNumber);
  for (std::size_t index = 0; index < numbered; ++index) {
    const AreaPlan& area = bbs.Areas[index];
    auto number = static_cast<std::uint16_t>(index + 1);
    std::string header_bytes, description_bytes;
    EncodeAreaFiles(area, header_bytes, description_bytes);
    if (area.WriteHeader) files[HeaderPath(base, number)] = std::move(header_bytes);
    if (area.WriteDescriptions) files[DescriptionPath(base, number)] = std::move(description_bytes);
  }
  return files;
}

std::string ProcessEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value == nullptr ? std::string() : std::string(value);
}

namespace {

// The host path of the file of DOS path `key`, as WriteBbsFile places it
// (before the letter case is looked up); false with `*error` for a drive
// without a directory.
bool HostPathOf(const std::string& directory, const std::string& key,
                const EnvironmentReader& environment, std::string* host_path, std::string* error) {
  const bool on_drive =
      key.size() >= 2 && key[1] == ':' && std::isalpha(static_cast<unsigned char>(key[0]));
  const bool absolute = !key.empty() && (key.front() == '\\' || key.front() == '/');
  if (!on_drive && !absolute) {
    std::string relative = key;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    *host_path = directory + "/" + relative;
    return true;
  }
  MappedPath mapped = TranslateDosPath(key, environment);
  if (mapped.Error != 0) {
    if (error) {
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
      *error = "cannot write " + key + ": its drive " + key.substr(0, 2) +
               " has no directory (set PARVEL_DRIVE_" + letter + ")";
    }
    return false;
  }
  *host_path = mapped.Path;
  return true;
}

}  // namespace

bool WriteBbsFile(const std::string& directory, const std::string& key, const std::string& bytes,
                  std::string* error, const EnvironmentReader& environment) {
  std::string host_path;
  if (!HostPathOf(directory, key, environment, &host_path, error)) return false;
  PathMapper mapper(environment);
  std::filesystem::path target(mapper.ResolveCase(host_path));
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  if (ec) {
    if (error) *error = "cannot make directory " + target.parent_path().string() + ": " + ec.message();
    return false;
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    if (error) *error = "cannot write " + target.string();
    return false;
  }
  return true;
}

bool WriteBbs(const BbsPlan& bbs, const std::string& directory, std::string* error,
              const EnvironmentReader& environment) {
  const std::map<std::string, std::string> files = BuildBbsFiles(bbs);
  // A drive without a directory is found before anything is written.
  std::string host_path;
  for (const auto& entry : files) {
    if (!HostPathOf(directory, entry.first, environment, &host_path, error)) return false;
  }
  for (const auto& [key, bytes] : files) {
    if (!WriteBbsFile(directory, key, bytes, error, environment)) return false;
  }
  return true;
}

}  // namespace parvel::mkbbs
