object FramedForm: TFramedForm
  Left = 60
  Top = 60
  Width = 420
  Height = 160
  Caption = 'Frames'
  inline First: TPickerFrame
    Left = 8
    Top = 8
  end
  inline Second: TPickerFrame
    Left = 200
    Top = 8
    TabOrder = 1
    inherited Title: TTestBox
      Caption = 'Second'
    end
  end
end
