object UnknownPropertyForm: TUnknownPropertyForm
  Caption = 'Unknown property'
  Visible = True
  object Box1: TTestBox
    Left = 8
    Colour = 255
  end
end
