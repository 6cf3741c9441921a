/*
 * Builds a run's provenance: the title and selection are moved in, and each input gets a sha256 of
 * the file its bytes came from. A separate read_from copy is hashed directly; otherwise the path
 * is hashed only when stat shows a regular file, so a pipe gets an empty digest.
 */
#include "api/provenance.h"

#include <sys/stat.h>

#include <utility>

#include "outputs/sha256.h"

namespace tavrin::api {

std::string plain_file_digest(const std::string& path) {
  struct stat st {};
  const bool plain = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  return plain ? outputs::sha256_file_hex(path).value_or("") : "";
}

Provenance make_provenance(std::string title, const std::vector<InputSource>& inputs, Selection selection,
                           bool digests) {
  Provenance p;
  p.title = std::move(title);
  p.selection = std::move(selection);
  for (const InputSource& input : inputs) {
    std::string digest;
    if (digests) {
      digest = !input.read_from.empty() && input.read_from != input.path
                   ? outputs::sha256_file_hex(input.read_from).value_or("")
                   : plain_file_digest(input.path);
    }
    p.inputs.push_back(ResultInput{input.role, input.path, std::move(digest)});
  }
  return p;
}

}  // namespace tavrin::api
