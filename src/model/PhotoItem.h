// SPDX-License-Identifier: MIT
#pragma once

#include "cartridge/RomWriter.h"
#include "cartridge/kd_format.h"
#include "model/Color.h"
#include "model/PhotoLoad.h"
#include "picture/PhotoFrame.h"
#include "picture/PictureFit.h"
#include "picture/PictureStatus.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct PPL_Picture;

// Where records are made again when their colour mapping changes.
enum class RecordRemake { Here, ByLoad };

// One photo of the list: its path in three parts, its picture framed on the
// console's 240 x 160 screen (null when the file could not be read or is not
// loaded yet, the status saying which), the cartridge record made from that
// picture, its framing, caption and background colour. It is also a node of
// the list's chain; only CPhotoList changes the links.
class CPhotoItem {
public:
    static constexpr int kScreenWidth = int(KD_SCREEN_WIDTH);
    static constexpr int kScreenHeight = int(KD_SCREEN_HEIGHT);

    CPhotoItem() = default;
    ~CPhotoItem();
    CPhotoItem(const CPhotoItem&) = delete;
    CPhotoItem& operator=(const CPhotoItem&) = delete;

    // Sets the path and loads the picture, from PathToRead(strPath).
    void Load(const std::string& strPath);
    // Loads the picture of the path held, framed, from GetLoadPath().
    void LoadPicture();
    void SetPath(const std::string& strPath);
    // Another file for the photo (one that moved): the picture and record go,
    // and the photo is Pending, to be loaded from there.
    void Relink(const std::string& strPath);
    // Takes what a load of this photo's file with its framing gave (see
    // PhotoLoad.h) and frees what was held before. A picture larger than the
    // screen is not held.
    void SetLoad(PhotoLoad load);
    // The same for a picture (null for none) loaded elsewhere, framed for the
    // screen: its record is made here, on the calling thread.
    void SetPicture(PPL_Picture* pPicture, PictureStatus status);
    // The picture freed and the record kept, for an image made without a
    // window, which needs no more: the photo stays Loaded with GetPicture
    // null. A new framing or colour mapping leaves it Pending, for a load to
    // make its record again.
    void KeepRecordOnly();
    // Loaded, Pending (not loaded yet), or why the last load failed.
    PictureStatus GetStatus() const { return m_status; }
    // The file to read for this photo's path: PathToRead(GetFullPath()).
    std::string GetLoadPath() const;

    std::string GetDirectory() const;
    std::string GetTitle() const { return m_strTitle; }
    std::string GetExtension() const { return m_strExtension; }
    std::string GetFullPath() const;

    // The picture as framed: what the preview, the thumbnail and the record show.
    PPL_Picture* GetPicture() const { return m_pPicture; }
    COLORREF GetColor() const { return m_crColor; }
    void SetColor(COLORREF crColor) { m_crColor = crColor; }

    // How its record's colours are encoded: the list's Original GBA screen.
    // Another mapping makes the record of a picture held again: here, or by
    // a load of its file (the picture dropped and the photo left Pending, as
    // another framing leaves it).
    ColorMapping GetColorMapping() const { return m_mapping; }
    void SetColorMapping(ColorMapping mapping, RecordRemake remake = RecordRemake::Here);

    const PhotoFrame& GetFrame() const { return m_frame; }
    // Another framing drops the picture and its record and leaves the photo
    // Pending, so that whoever loads the list's pictures loads it again. Turns
    // are taken modulo 4 and the crop window kept within its edges.
    void SetFrame(const PhotoFrame& frame);

    // What the console shows as the photo's name: the caption given, or the
    // title when none is.
    std::string GetCaption() const { return m_strCaption.empty() ? m_strTitle : m_strCaption; }
    // The caption given; empty for the default (the title).
    const std::string& GetOwnCaption() const { return m_strCaption; }
    // The title, or an empty text, gives the default back.
    void SetCaption(const std::string& strCaption);

    // The record the image holds for this photo, its pixels compressed from the
    // picture; empty when there is no picture. Generate writes it with the
    // photo's colour, caption and date of the moment.
    const RomRecord& GetRecord() const { return m_record; }
    std::size_t GetRecordBytes() const { return m_record.bytes.size(); }
    // The date the photo was taken, packed as a record's date; 0 when its
    // file tells none. The list's "Date taken" setting writes it.
    std::uint32_t GetDateTaken() const { return m_nDateTaken; }

    CPhotoItem* GetPrevious() const { return m_pPrevious; }
    CPhotoItem* GetNext() const { return m_pNext; }
    void SetPrevious(CPhotoItem* pPrevious) { m_pPrevious = pPrevious; }
    void SetNext(CPhotoItem* pNext) { m_pNext = pNext; }

private:
    void FreePicture();
    // The picture and record dropped, for whoever loads the list's pictures.
    void Unload();

    CPhotoItem* m_pPrevious = nullptr;
    CPhotoItem* m_pNext = nullptr;
    PPL_Picture* m_pPicture = nullptr;
    PictureStatus m_status = PictureStatus::Pending;
    RomRecord m_record;
    std::uint32_t m_nDateTaken = 0;
    COLORREF m_crColor = kDefaultPhotoColor;
    ColorMapping m_mapping = ColorMapping::Plain;
    PhotoFrame m_frame;
    std::string m_strCaption;
    std::string m_strDirectory;
    std::string m_strTitle;
    std::string m_strExtension;
};

// The file to read for a photo path. A name without extension is stored with a
// closing full stop ("holiday."), as other programs write and read list files;
// where the file system tells that name from "holiday" and no "holiday."
// exists, the name without its full stop is read.
std::string PathToRead(const std::string& strPath);

// The size a picture of nWidth x nHeight takes on the 240 x 160 screen: scaled
// down keeping its proportions (products truncated, never below 1 pixel), or
// unchanged when it already fits.
FittedSize FitToScreen(int nWidth, int nHeight);
