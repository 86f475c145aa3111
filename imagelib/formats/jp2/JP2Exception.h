#pragma once
// The failures of the JPEG 2000 decoder. Each carries an integer code that
// tells which check failed; TJP2Image catches the base class and returns 0,
// so no exception leaves the decoder's boundary.
namespace pixio::jp2 {

class JP2Exception {
public:
    explicit JP2Exception(int code) : code_(code) {}
    virtual ~JP2Exception() = default;
    int Code() const { return code_; }

private:
    int code_;
};

// The file's box structure.
class JP2BoxException : public JP2Exception {
    using JP2Exception::JP2Exception;
};

// The order or presence of codestream markers.
class MarkerException : public JP2Exception {
    using JP2Exception::JP2Exception;
};

// Reading past the end of a box, segment or the tile data.
class ByteInputException : public JP2Exception {
    using JP2Exception::JP2Exception;
};

// A feature outside the decoder's subset.
class JP2UnsuppDecodeException : public JP2Exception {
    using JP2Exception::JP2Exception;
};

// An allocation that failed.
class JP2MemException : public JP2Exception {
    using JP2Exception::JP2Exception;
};

// An input or output file that cannot be opened or created.
class JP2FileException : public JP2Exception {
    using JP2Exception::JP2Exception;
};

// A memory mapping that failed.
class JP2MapFileException : public JP2Exception {
    using JP2Exception::JP2Exception;
};

// Sizes that contradict each other or the decoder's limits.
class DecoderInconsistency : public JP2Exception {
    using JP2Exception::JP2Exception;
};

}  // namespace pixio::jp2
