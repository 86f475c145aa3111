#!/usr/bin/env bash
# Makes the seed corpora of the fuzz targets in the folder given (default
# build-fuzz/seeds): small pictures in every format from the reference tools
# (ImageMagick, ffmpeg, cjpeg, OpenJPEG), headerless frames, and playlists.
# Nothing of it is committed; it is made again when missing.
set -euo pipefail
out=${1:-build-fuzz/seeds}
[ -f "$out/.complete" ] && exit 0
mkdir -p "$out"
picture="gradient:red-blue"

seed() {  # seed TARGET NAME COMMAND... (%s in the command is the path)
  local target=$1 name=$2
  shift 2
  mkdir -p "$out/$target"
  local path="$out/$target/$name"
  "${@//%s/$path}" >/dev/null 2>&1 || echo "make_seeds: could not make $target/$name"
}

for size in 7x5 16x9; do
  seed fuzz_tga "$size.tga" convert -size $size $picture %s
  seed fuzz_tga "$size-rle.tga" convert -size $size $picture -compress RLE %s
  seed fuzz_tga "$size-alpha.tga" convert -size $size $picture -alpha set -channel A -evaluate set 50% %s
  seed fuzz_tga "$size-mapped.tga" convert -size $size $picture -type Palette -colors 50 %s
  seed fuzz_tga "$size-mapped-rle.tga" ffmpeg -v error -y -f lavfi -i testsrc=size=$size:rate=1 -frames:v 1 -pix_fmt pal8 %s
  seed fuzz_tga "$size-555.tga" ffmpeg -v error -y -f lavfi -i testsrc=size=$size:rate=1 -frames:v 1 -pix_fmt rgb555le %s
  seed fuzz_bmp "$size.bmp" convert -size $size $picture -type TrueColor BMP3:%s
  seed fuzz_bmp "$size-alpha.bmp" convert -size $size $picture -alpha set BMP3:%s
  seed fuzz_bmp "$size-palette.bmp" convert -size $size $picture -colors 16 -type Palette BMP3:%s
  seed fuzz_bmp "$size-mono.bmp" convert -size $size $picture -monochrome -type Palette BMP3:%s
  seed fuzz_bmp "$size-rle8.bmp" convert -size $size $picture -colors 200 -type Palette -compress RLE BMP3:%s
  seed fuzz_bmp "$size-v5.bmp" convert -size $size $picture -alpha set BMP:%s
  seed fuzz_bmp "$size-565.bmp" convert -size $size $picture -define bmp:subtype=RGB565 BMP:%s
  seed fuzz_bmp "$size-ff565.bmp" ffmpeg -v error -y -f lavfi -i testsrc=size=$size:rate=1 -frames:v 1 -pix_fmt rgb565le %s
  seed fuzz_sgi "$size.sgi" convert -size $size $picture -compress None %s
  seed fuzz_sgi "$size-rle.sgi" convert -size $size $picture -compress RLE %s
  seed fuzz_sgi "$size-16.sgi" convert -size $size $picture -depth 16 %s
  seed fuzz_cin "$size.cin" convert -size $size $picture -depth 10 %s
  seed fuzz_dpx "$size.dpx" convert -size $size $picture -depth 10 %s
  seed fuzz_dpx "$size-ff.dpx" ffmpeg -v error -y -f lavfi -i testsrc=size=$size:rate=1 -frames:v 1 -pix_fmt gbrp10le %s
  seed fuzz_dpx "$size-8.dpx" convert -size $size $picture -depth 8 %s
  seed fuzz_dpx "$size-16.dpx" convert -size $size $picture -depth 16 %s
  seed fuzz_dpx "$size-12.dpx" convert -size $size $picture -depth 12 %s
  seed fuzz_dpx "$size-alpha.dpx" convert -size $size $picture -alpha set -depth 10 %s
  seed fuzz_dpx "$size-grey.dpx" convert -size $size $picture -colorspace Gray -depth 10 %s
  seed fuzz_dpx "$size-ff8.dpx" ffmpeg -v error -y -f lavfi -i testsrc=size=$size:rate=1 -frames:v 1 -pix_fmt rgb24 %s
  seed fuzz_dpx "$size-ff12.dpx" ffmpeg -v error -y -f lavfi -i testsrc=size=$size:rate=1 -frames:v 1 -pix_fmt gbrp12le %s
  seed fuzz_dpx "$size-ff16.dpx" ffmpeg -v error -y -f lavfi -i testsrc=size=$size:rate=1 -frames:v 1 -pix_fmt rgba64be %s
  seed fuzz_tif "$size.tif" convert -size $size $picture -depth 8 %s
  seed fuzz_tif "$size-16.tif" convert -size $size $picture -depth 16 %s
  seed fuzz_tif "$size-lzw.tif" convert -size $size $picture -compress LZW %s
  seed fuzz_tif "$size-planar.tif" convert -size $size $picture -interlace Plane %s
  seed fuzz_tif "$size-palette.tif" convert -size $size $picture -colors 8 -type Palette %s
  seed fuzz_tif "$size-grey.tif" convert -size $size $picture -colorspace Gray %s
  seed fuzz_tif "$size-bilevel.tif" convert -size $size $picture -monochrome -depth 1 %s
  seed fuzz_tif "$size-grey-alpha.tif" convert -size $size $picture -colorspace Gray -alpha set -channel A -evaluate set 50% +channel -type GrayscaleAlpha %s
  seed fuzz_tif "$size-float.tif" convert -size $size $picture -define quantum:format=floating-point -depth 32 -compress Zip %s
  seed fuzz_tif "$size-half.tif" convert -size $size $picture -define quantum:format=floating-point -depth 16 -compress Zip %s
  seed fuzz_jpg "$size.jpg" convert -size $size $picture %s
  seed fuzz_jpg "$size-444.jpg" convert -size $size $picture -sampling-factor 1x1 %s
  seed fuzz_jpg "$size-progressive.jpg" convert -size $size $picture -interlace JPEG %s
  seed fuzz_jpg "$size-cmyk.jpg" convert -size $size $picture -colorspace CMYK %s
  seed fuzz_jpg "$size-grey.jpg" convert -size $size $picture -colorspace Gray %s
  seed fuzz_jpg "$size-ff422.jpg" ffmpeg -v error -y -f lavfi -i testsrc=size=$size:rate=1 -frames:v 1 -pix_fmt yuvj422p %s
  seed fuzz_jpg "$size-restart.jpg" sh -c "convert -size $size $picture ppm:- | cjpeg -restart 1B -outfile %s"
  seed fuzz_jpg "$size-progressive-restart.jpg" sh -c "convert -size $size $picture ppm:- | cjpeg -progressive -restart 1B -outfile %s"
  seed fuzz_jpg "$size-optimized.jpg" sh -c "convert -size $size $picture ppm:- | cjpeg -optimize -sample 2x1 -outfile %s"
  seed fuzz_jpg "$size-rgb.jpg" sh -c "convert -size $size $picture ppm:- | cjpeg -rgb -outfile %s"
done
# JPEG 2000 files from OpenJPEG: lossless and lossy, colour and grey, with
# and without the colour transform and wavelet levels.
for size in 7x5 16x9; do
  seed fuzz_jp2 "$size-source.ppm" convert -size $size $picture %s
  seed fuzz_jp2 "$size-source.pgm" convert -size $size $picture -colorspace Gray %s
  ppm="$out/fuzz_jp2/$size-source.ppm"
  pgm="$out/fuzz_jp2/$size-source.pgm"
  seed fuzz_jp2 "$size.jp2" opj_compress -i "$ppm" -o %s -n 3
  seed fuzz_jp2 "$size-nomct.jp2" opj_compress -i "$ppm" -o %s -n 2 -mct 0
  seed fuzz_jp2 "$size-lossy.jp2" opj_compress -i "$ppm" -o %s -n 3 -I -r 4
  seed fuzz_jp2 "$size-grey.jp2" opj_compress -i "$pgm" -o %s -n 3
  seed fuzz_jp2 "$size-flat.jp2" opj_compress -i "$ppm" -o %s -n 1 -M 16
  rm -f "$ppm" "$pgm"
done
for target in fuzz_tga fuzz_bmp fuzz_sgi fuzz_cin fuzz_dpx fuzz_tif fuzz_jpg; do
  mkdir -p "$out/fuzz_detect"
  cp "$out/$target"/* "$out/fuzz_detect/" 2>/dev/null || true
done
# Headerless frames: their length alone gives the frame size.
mkdir -p "$out/fuzz_raw" "$out/fuzz_yuv"
head -c 1024 /dev/urandom >"$out/fuzz_raw/short.raw"
head -c 2048 /dev/zero >"$out/fuzz_yuv/short.yuv"
mkdir -p "$out/fuzz_script"
printf '# a playlist\n"/shots/take1.####.dpx"\t1001\t1010\tfirst take\n"title.%%04d.tga" 1 3\n' >"$out/fuzz_script/plain.txt"
printf '\xef\xbb\xbf"a.##.tga" 0 2\r\n!comment\r\n"b.%%d.tga" 5 1\r\n"c.tga" 0 0\r\n' >"$out/fuzz_script/windows.txt"
touch "$out/.complete"
