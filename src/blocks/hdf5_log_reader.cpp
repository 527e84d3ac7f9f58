/*
 * Reads one numeric dataset of one or two dimensions from an HDF5 file into memory as doubles.
 * Whatever goes wrong in HDF5, from a missing file to a failed read, gives an empty result without
 * a reason.
 */
#include "blocks/hdf5_log_reader.h"

#include <hdf5.h>

namespace korvex::blocks {

std::optional<LoggedDataset> readLoggedDataset(const std::string& path, const std::string& name) {
    std::optional<LoggedDataset> out;
    // Turns off HDF5's automatic error printing until H5E_END_TRY restores it, so the block must
    // not be left by a return.
    H5E_BEGIN_TRY {
        const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
        if (file >= 0) {
            const hid_t set = H5Lexists(file, name.c_str(), H5P_DEFAULT) > 0
                                  ? H5Dopen2(file, name.c_str(), H5P_DEFAULT)
                                  : H5I_INVALID_HID;
            if (set >= 0) {
                const hid_t space = H5Dget_space(set);
                const int rank = space >= 0 ? H5Sget_simple_extent_ndims(space) : -1;
                hsize_t dims[2] = {0, 1};
                if (rank >= 1 && rank <= 2 &&
                    H5Sget_simple_extent_dims(space, dims, nullptr) >= 0) {
                    // A 100 by 3 dataset gives 300 values, a plain one of 100 gives 100.
                    const hsize_t count = dims[0] * (rank == 2 ? dims[1] : 1);
                    // Checked before the buffer is allocated: 2^28 doubles take 2 GiB.
                    if (count <= (hsize_t{1} << 28)) {
                        LoggedDataset d;
                        d.dims.assign(dims, dims + rank);
                        d.values.resize(count);
                        // An empty dataset is a valid result and skips the read.
                        if (count == 0 || H5Dread(set, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL,
                                                  H5P_DEFAULT, d.values.data()) >= 0)
                            out = std::move(d);
                    }
                }
                if (space >= 0) H5Sclose(space);
                H5Dclose(set);
            }
            H5Fclose(file);
        }
    }
    H5E_END_TRY;
    return out;
}

} // namespace korvex::blocks
