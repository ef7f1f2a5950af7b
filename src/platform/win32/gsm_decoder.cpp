// Windows GSM 6.10 decoding through the Audio Compression Manager: every expansion walks the
// installed drivers for one that lists GSM 6.10 mono at 44100 Hz (the first found is kept
// for the run), then converts the whole sample in one non-real-time stream call. Without
// such a driver the manager picks one itself; when none converts, nothing is produced.
#include <windows.h>
// windows.h first: the multimedia headers need its types.
#include <mmreg.h>
#include <msacm.h>

#include "platform/gsm_decoder.h"
#include "runtime/heap.h"
#include "runtime/memory.h"

namespace {

constexpr uint16_t kGsm610 = 49;
constexpr uint32_t kBlockBytes = 65;
constexpr uint32_t kBlockPcmBytes = 640;  // 320 16-bit samples

static_assert(sizeof(WAVEFORMATEX) == 18, "the stored record is the system's WAVEFORMATEX");

HACMDRIVERID foundDecoder = nullptr;

BOOL CALLBACK formatCallback(HACMDRIVERID driver, LPACMFORMATDETAILSA details, DWORD_PTR, DWORD) {
    const WAVEFORMATEX* format = details->pwfx;
    if (format->wFormatTag == kGsm610 && format->nChannels == 1 && format->nSamplesPerSec == 44100)
        foundDecoder = driver;
    return TRUE;
}

BOOL CALLBACK driverCallback(HACMDRIVERID driverId, DWORD_PTR, DWORD) {
    if (foundDecoder != nullptr) return TRUE;
    HACMDRIVER driver = nullptr;
    if (acmDriverOpen(&driver, driverId, 0) != 0) return TRUE;
    DWORD formatBytes = 0;
    acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &formatBytes);
    if (formatBytes < sizeof(WAVEFORMATEX)) formatBytes = sizeof(WAVEFORMATEX);
    WAVEFORMATEX* format = static_cast<WAVEFORMATEX*>(rtAlloc(formatBytes));
    rtFill(format, 0, formatBytes);
    ACMFORMATDETAILSA details = {};
    details.cbStruct = sizeof details;
    details.pwfx = format;
    details.cbwfx = formatBytes;
    acmFormatEnumA(driver, &details, formatCallback, 0, 0);
    rtFree(format);
    acmDriverClose(driver, 0);
    return TRUE;
}

}  // namespace

uint32_t gsmDecode(const GsmWaveFormat& format, const uint8_t* extra, const uint8_t* gsm, uint32_t gsmBytes,
                   int16_t* pcm, uint32_t pcmCapacityBytes) {
    if (format.formatTag != kGsm610 || format.channels != 1 || format.blockAlign != kBlockBytes) return 0;
    // Whole blocks only, and no more than the destination holds whole.
    uint32_t blocks = gsmBytes / kBlockBytes;
    if (blocks > pcmCapacityBytes / kBlockPcmBytes) blocks = pcmCapacityBytes / kBlockPcmBytes;
    if (blocks == 0) return 0;

    acmDriverEnum(driverCallback, 0, 0);
    HACMDRIVER driver = nullptr;
    if (foundDecoder != nullptr && acmDriverOpen(&driver, foundDecoder, 0) != 0) driver = nullptr;

    // The stored record with its extra bytes, as one WAVEFORMATEX block.
    WAVEFORMATEX* source = static_cast<WAVEFORMATEX*>(rtAlloc(sizeof(WAVEFORMATEX) + format.extraSize));
    source->wFormatTag = format.formatTag;
    source->nChannels = format.channels;
    source->nSamplesPerSec = format.samplesPerSecond;
    source->nAvgBytesPerSec = format.averageBytesPerSecond;
    source->nBlockAlign = format.blockAlign;
    source->wBitsPerSample = format.bitsPerSample;
    source->cbSize = format.extraSize;
    if (format.extraSize != 0) rtCopy(source + 1, extra, format.extraSize);

    WAVEFORMATEX destination = {};
    destination.wFormatTag = WAVE_FORMAT_PCM;
    destination.nChannels = 1;
    destination.nSamplesPerSec = format.samplesPerSecond;
    destination.nAvgBytesPerSec = format.samplesPerSecond * 2;
    destination.nBlockAlign = 2;
    destination.wBitsPerSample = 16;

    uint32_t produced = 0;
    HACMSTREAM stream = nullptr;
    if (acmStreamOpen(&stream, driver, source, &destination, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) == 0) {
        ACMSTREAMHEADER header = {};
        header.cbStruct = sizeof header;
        header.pbSrc = const_cast<LPBYTE>(gsm);
        header.cbSrcLength = blocks * kBlockBytes;
        header.pbDst = reinterpret_cast<LPBYTE>(pcm);
        header.cbDstLength = blocks * kBlockPcmBytes;
        if (acmStreamPrepareHeader(stream, &header, 0) == 0) {
            if (acmStreamConvert(stream, &header, 0) == 0) produced = header.cbDstLengthUsed;
            acmStreamUnprepareHeader(stream, &header, 0);
        }
        acmStreamClose(stream, 0);
    }
    if (driver != nullptr) acmDriverClose(driver, 0);
    rtFree(source);
    return produced;
}
