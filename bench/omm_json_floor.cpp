// The floor for a JSON catalog: read the file whole, check it with RapidJSON's SAX reader
// (the flags velmora-cli reads with) and write its bytes to standard output unchanged.
// Nothing of the conversion; bench/omm_throughput.sh measures velmora-cli against it.
//   omm_json_floor FILE

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/reader.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: omm_json_floor FILE\n");
        return 2;
    }
    const int descriptor = ::open(argv[1], O_RDONLY);
    if (descriptor < 0) return 1;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return 1;
    std::string text(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t used = 0;
    while (used < text.size()) {
        const ssize_t count = ::read(descriptor, text.data() + used, text.size() - used);
        if (count < 0) return 1;
        if (count == 0) break;
        used += static_cast<std::size_t>(count);
    }
    text.resize(used);
    ::close(descriptor);

    rapidjson::StringStream stream(text.c_str());
    rapidjson::BaseReaderHandler<> handler;
    rapidjson::Reader reader;
    if (reader.Parse<rapidjson::kParseValidateEncodingFlag>(stream, handler).IsError()) return 1;

    for (std::size_t written = 0; written < text.size();) {
        const ssize_t count = ::write(1, text.data() + written, text.size() - written);
        if (count <= 0) return 1;
        written += static_cast<std::size_t>(count);
    }
    return 0;
}
