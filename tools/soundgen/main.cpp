// soundgen: synthesizes the game's music and sound cues and encodes them as MP3 under the
// names the game plays, into the build's resource folder.
//
//   soundgen --out DIR

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Tracks.h"

namespace fs = std::filesystem;
using namespace soundgen;

namespace {

void encodeMp3(const Buffer& b, int kbps, const fs::path& file) {
    lame_global_flags* gf = lame_init();
    if (!gf) throw std::runtime_error("lame does not start");
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, b.rate);
    lame_set_out_samplerate(gf, b.rate);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 5);
    lame_set_write_id3tag_automatic(gf, 0);
    // The info frame at the start names the encoder's delay and padding, which the game's
    // decoder then drops: a looped track meets its own start with no silence between.
    lame_set_bWriteVbrTag(gf, 1);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        throw std::runtime_error("lame rejects its settings");
    }
    std::vector<short> pcm(b.samples.size());
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = short(std::clamp(b.samples[i], -1.f, 1.f) * 32000.f);
    std::vector<unsigned char> out(pcm.size() * 5 / 4 + 7200);
    int n = lame_encode_buffer(gf, pcm.data(), nullptr, int(pcm.size()), out.data(), int(out.size()));
    if (n < 0) {
        lame_close(gf);
        throw std::runtime_error("lame fails on " + file.string());
    }
    int tail = lame_encode_flush(gf, out.data() + n, int(out.size()) - n);
    if (tail < 0) {
        lame_close(gf);
        throw std::runtime_error("lame fails to flush " + file.string());
    }
    // The stream begins with an empty frame kept for the info tag: the tag goes in its place.
    // (None when lame kept no room for one; the music always has it, as its test checks.)
    std::vector<unsigned char> tag(lame_get_lametag_frame(gf, nullptr, 0));
    const size_t tagSize = tag.empty() ? 0 : lame_get_lametag_frame(gf, tag.data(), tag.size());
    lame_close(gf);
    if (tagSize > tag.size() || tagSize > size_t(n + tail))
        throw std::runtime_error("lame's info tag does not fit " + file.string());
    std::copy(tag.begin(), tag.begin() + std::ptrdiff_t(tagSize), out.begin());
    fs::create_directories(file.parent_path());
    std::ofstream f(file, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), n + tail);
    if (!f) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

int main(int argc, char** argv) {
    try {
        fs::path out;
        for (int i = 1; i + 1 < argc; i += 2)
            if (std::string(argv[i]) == "--out") out = argv[i + 1];
        if (out.empty()) throw std::runtime_error("usage: soundgen --out DIR");
        std::vector<Piece> pieces = allPieces();
        // Longest first (the music), spread over a few threads.
        std::mutex m;
        size_t next = 0;
        std::exception_ptr failure;
        unsigned n = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < n; ++t)
            workers.emplace_back([&] {
                for (;;) {
                    size_t i;
                    {
                        std::lock_guard<std::mutex> lock(m);
                        if (next >= pieces.size() || failure) return;
                        i = next++;
                    }
                    try {
                        Buffer b = pieces[i].render();
                        encodeMp3(b, pieces[i].kbps, out / pieces[i].file);
                    } catch (...) {
                        std::lock_guard<std::mutex> lock(m);
                        failure = std::current_exception();
                    }
                }
            });
        for (std::thread& w : workers) w.join();
        if (failure) std::rethrow_exception(failure);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "soundgen: " << e.what() << "\n";
        return 1;
    }
}
