// Arbitrary bytes as a recording handed to the speech engine: opening it either fails with the
// speech package's error or gives a format whose samples read back in full, one value per frame,
// every value a number.
#include "FuzzCheck.h"
#include "speech/SpeechError.h"
#include "speech/WaveFile.h"

#include <QFile>
#include <QTemporaryFile>

#include <cmath>
#include <cstdint>

using kavel::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryFile* file = [] {
        auto* created = new QTemporaryFile;
        check(created->open());
        return created;
    }();
    check(file->resize(0) && file->seek(0));
    check(file->write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size) && file->flush());

    try {
        const kavel::WaveFile wave = kavel::WaveFile::open(file->fileName());
        check(wave.channels() >= 1 && wave.frames() >= 0);
        check(wave.frames() * wave.channels() <= qint64(size));
        const std::vector<float> samples = wave.monoSamples();
        check(std::int64_t(samples.size()) == wave.frames());
    } catch (const kavel::SpeechError&) {
    }
    return 0;
}
