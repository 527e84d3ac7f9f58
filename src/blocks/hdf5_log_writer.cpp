// The HDF5 form of the Logger: a dataset "Time" with one entry a record and one dataset a
// column of shape (records, width), extended by one row a record and flushed after it, so a
// run killed between records leaves a file that holds every record written.
#include "blocks/log_writer.h"

#include <hdf5.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace korvex::blocks {

namespace {

// An HDF5 identifier closed with its own close function.
class Handle {
public:
    // An empty handle has a negative identifier, so it tests false and its destructor closes
    // nothing.
    Handle() = default;
    Handle(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
    ~Handle() { reset(); }
    // The source gives up its identifier, so each one is closed by a single handle.
    Handle(Handle&& o) noexcept : id_(o.id_), close_(o.close_) { o.id_ = H5I_INVALID_HID; }
    // Closes the identifier held so far before taking over the other; without the self check,
    // assigning a handle to itself would close it and lose it.
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = o.id_;
            close_ = o.close_;
            o.id_ = H5I_INVALID_HID;
        }
        return *this;
    }
    void reset() {
        // HDF5 answers a negative identifier for a failed call. Such a result can be wrapped
        // directly and tested as a bool afterwards, and is not passed to the close function.
        if (id_ >= 0 && close_) {
            H5E_BEGIN_TRY {
                close_(id_);
            }
            H5E_END_TRY;
        }
        id_ = H5I_INVALID_HID;
    }
    hid_t get() const { return id_; }
    explicit operator bool() const { return id_ >= 0; }

private:
    hid_t id_ = H5I_INVALID_HID;
    herr_t (*close_)(hid_t) = nullptr;
};

constexpr hsize_t kChunkBytes = 256 * 1024;

// One dataset of the file. `set` stays empty until the dataset is found by openExisting() or made
// by create().
struct Dataset {
    std::string name;
    Handle set;
    hsize_t width = 0; // 0: the time stamps (one dimension)
};

class Hdf5LogWriter final : public LogWriter {
public:
    // Opens the file once with the system call, only to learn its error or size, then hands the
    // path to HDF5. The datasets of a fresh file are not made here but by the first write(), which
    // knows the widths.
    std::optional<LogFailure> open(const LogTarget& target) {
        path_ = target.path;
        if (path_.empty()) return LogFailure{ENOENT, "The Logger's Path is empty."};
        // The system's reason for a file that cannot be opened, before HDF5 is asked.
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return systemFailure("Cannot open", path_, errno);
        off_t size = ::lseek(fd, 0, SEEK_END);
        ::close(fd);
        // O_CREAT may just have made the file, and H5Fopen does not accept an empty one, so
        // appending to zero bytes also creates the HDF5 structure.
        const bool fresh = !target.append || size == 0;
        H5E_BEGIN_TRY {
            if (fresh)
                file_ = Handle(H5Fcreate(path_.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT),
                               &H5Fclose);
            else
                file_ = Handle(H5Fopen(path_.c_str(), H5F_ACC_RDWR, H5P_DEFAULT), &H5Fclose);
        }
        H5E_END_TRY;
        if (!file_)
            return LogFailure{EINVAL, "Cannot open \"" + path_ + "\": " +
                                          (fresh ? "HDF5 could not create the file."
                                                 : "it is not an HDF5 file.")};
        datasets_.clear();
        // Time has to stay in front: column c is found at datasets_[c + 1], and the other methods
        // recognise Time by its position.
        datasets_.push_back({"Time", {}, 0});
        for (const std::string& name : target.names)
            datasets_.push_back({name, {}, 0});
        if (!fresh)
            if (std::optional<LogFailure> f = openExisting()) return f;
        return std::nullopt;
    }

    // Checks the widths, makes the datasets still missing, appends one row to each and flushes.
    // Only after all of that does rows_ advance, so a failure can be undone to the old count.
    std::optional<LogFailure> write(double time,
                                    std::span<const BlockValue* const> columns) override {
        // Every width is checked before anything is written.
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Dataset& d = datasets_[c + 1];
            // A dataset not made yet takes its width from this record. One that holds rows of 3
            // refuses a block of 4 here, before any extent has changed.
            if (d.set && d.width != columns[c]->size())
                return LogFailure{EINVAL, "Cannot log " + d.name + ": a block of " +
                                              std::to_string(columns[c]->size()) +
                                              " values, where the dataset holds rows of " +
                                              std::to_string(d.width) + "."};
        }
        // Failure is carried in `ok` rather than returned, because leaving between H5E_BEGIN_TRY
        // and H5E_END_TRY would skip restoring HDF5's error printing.
        bool ok = true;
        H5E_BEGIN_TRY {
            if (!datasets_[0].set) ok = create(datasets_[0], 0);
            for (std::size_t c = 0; ok && c < columns.size(); ++c)
                if (!datasets_[c + 1].set) ok = create(datasets_[c + 1], columns[c]->size());
            ok = ok && appendRow(datasets_[0], &time);
            for (std::size_t c = 0; ok && c < columns.size(); ++c)
                ok = appendRow(datasets_[c + 1], columns[c]->samples.data());
            ok = ok && H5Fflush(file_.get(), H5F_SCOPE_LOCAL) >= 0;
        }
        H5E_END_TRY;
        if (!ok) {
            // rows_ still counts the records before this one, which is the size rollBack() returns
            // to.
            rollBack();
            return LogFailure{EIO,
                              "Cannot write \"" + path_ + "\": HDF5 could not write the record."};
        }
        ++rows_;
        return std::nullopt;
    }

    std::uint64_t rows() const override { return rows_; }

private:
    // Appending: the datasets there must have the shapes this writer writes.
    std::optional<LogFailure> openExisting() {
        // Set by the first dataset found; each later one must have the same number of records.
        std::optional<hsize_t> records;
        for (Dataset& d : datasets_) {
            bool exists = false;
            H5E_BEGIN_TRY {
                exists = H5Lexists(file_.get(), d.name.c_str(), H5P_DEFAULT) > 0;
            }
            H5E_END_TRY;
            // Not an error yet: a file without any of these datasets is accepted and gets them at
            // the first write().
            if (!exists) continue;
            Handle set;
            hsize_t dims[2] = {0, 0};
            // Stays -1 when the shape cannot be read, which fails the comparison with `wanted`
            // below.
            int rank = -1;
            bool doubles = false;
            H5E_BEGIN_TRY {
                set = Handle(H5Dopen2(file_.get(), d.name.c_str(), H5P_DEFAULT), &H5Dclose);
                if (set) {
                    Handle space(H5Dget_space(set.get()), &H5Sclose);
                    Handle type(H5Dget_type(set.get()), &H5Tclose);
                    if (space) rank = H5Sget_simple_extent_ndims(space.get());
                    // `dims` has room for two sizes, so the rank is checked before HDF5 fills it.
                    if (space && rank >= 1 && rank <= 2)
                        H5Sget_simple_extent_dims(space.get(), dims, nullptr);
                    doubles = type && H5Tequal(type.get(), H5T_NATIVE_DOUBLE) > 0;
                }
            }
            H5E_END_TRY;
            // Time is a plain list, and each column a table of records by width.
            const int wanted = d.name == "Time" && &d == &datasets_.front() ? 1 : 2;
            // With 10 entries in Time, a column of shape (9, 3) is refused: the next row would
            // have to go to index 10 in one and 9 in the other.
            if (!set || rank != wanted || !doubles || (wanted == 2 && dims[1] == 0) ||
                (records && *records != dims[0]))
                return LogFailure{EINVAL, "Cannot append to \"" + path_ + "\": its dataset " +
                                              d.name + " does not have the Logger's shape."};
            records = dims[0];
            d.set = std::move(set);
            d.width = wanted == 2 ? dims[1] : 0;
        }
        // The next record goes to this index; 0 when none of the datasets was there.
        rows_ = records.value_or(0);
        // A column new to the file starts at the records there, which it was not part of.
        for (std::size_t i = 1; i < datasets_.size(); ++i)
            if (!datasets_[i].set && rows_ != 0)
                return LogFailure{EINVAL, "Cannot append to \"" + path_ + "\": it has no dataset " +
                                              datasets_[i].name + "."};
        return std::nullopt;
    }

    // Makes a dataset with no rows yet; appendRow() extends it.
    bool create(Dataset& d, std::size_t width) {
        const int rank = &d == &datasets_.front() ? 1 : 2;
        const hsize_t w = width == 0 ? 1 : width;
        hsize_t dims[2] = {0, w};
        // Only the number of records may grow; the width is fixed from here on.
        hsize_t maxDims[2] = {H5S_UNLIMITED, w};
        // HDF5 requires chunks for a dataset that can grow. Time gets 262144 / 8 = 32768 entries a
        // chunk and a column of width 100 gets 262144 / 800 = 327 rows; a row larger than
        // kChunkBytes still gets a chunk of one row.
        hsize_t chunk[2] = {rank == 1 ? kChunkBytes / sizeof(double)
                                      : std::max<hsize_t>(1, kChunkBytes / (w * sizeof(double))),
                            w};
        Handle space(H5Screate_simple(rank, dims, maxDims), &H5Sclose);
        Handle props(H5Pcreate(H5P_DATASET_CREATE), &H5Pclose);
        if (!space || !props || H5Pset_chunk(props.get(), rank, chunk) < 0) return false;
        d.set = Handle(H5Dcreate2(file_.get(), d.name.c_str(), H5T_NATIVE_DOUBLE, space.get(),
                                  H5P_DEFAULT, props.get(), H5P_DEFAULT),
                       &H5Dclose);
        d.width = rank == 2 ? w : 0;
        return static_cast<bool>(d.set);
    }

    // Extends the dataset by one row and writes `values` into it; `values` must hold d.width
    // numbers, or one for Time.
    bool appendRow(Dataset& d, const double* values) {
        const int rank = d.width == 0 ? 1 : 2;
        // With rows_ at 5 and a width of 3 the dataset grows to (6, 3), and the row selected
        // starts at (5, 0) and spans (1, 3). For Time HDF5 reads only the first size.
        hsize_t size[2] = {rows_ + 1, d.width};
        if (H5Dset_extent(d.set.get(), size) < 0) return false;
        // Fetched after the extension, since a dataspace taken earlier would not include the new
        // row.
        Handle space(H5Dget_space(d.set.get()), &H5Sclose);
        hsize_t start[2] = {rows_, 0};
        hsize_t count[2] = {1, d.width};
        if (!space ||
            H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, start, nullptr, count, nullptr) < 0)
            return false;
        // The values lie in memory as one flat list, whatever the rank in the file; only the
        // number of elements has to match the selection.
        hsize_t memoryDims[1] = {rank == 1 ? 1 : d.width};
        Handle memory(H5Screate_simple(1, memoryDims, nullptr), &H5Sclose);
        return memory && H5Dwrite(d.set.get(), H5T_NATIVE_DOUBLE, memory.get(), space.get(),
                                  H5P_DEFAULT, values) >= 0;
    }

    // A record that failed part-way: every dataset back to the records before it.
    void rollBack() {
        // Datasets the failed record did not reach already have this size, so setting it again
        // changes nothing. Datasets it created stay, without the new row.
        H5E_BEGIN_TRY {
            for (Dataset& d : datasets_) {
                if (!d.set) continue;
                hsize_t size[2] = {rows_, d.width};
                H5Dset_extent(d.set.get(), size);
            }
            H5Fflush(file_.get(), H5F_SCOPE_LOCAL);
        }
        H5E_END_TRY;
    }

    std::string path_;
    // Declared before datasets_, so the datasets are destroyed, and closed, before the file.
    Handle file_;
    std::vector<Dataset> datasets_; // Time, then the columns
    std::uint64_t rows_ = 0;
};

} // namespace

// A writer whose open() failed is destroyed here, which closes whatever it had opened.
std::unique_ptr<LogWriter> openHdf5Log(const LogTarget& target,
                                       std::optional<LogFailure>& failure) {
    auto writer = std::make_unique<Hdf5LogWriter>();
    failure = writer->open(target);
    if (failure) return nullptr;
    return writer;
}

} // namespace korvex::blocks
